/*
 * Opens a host, runs the program on a machine over it and turns a normal end, a ProgramExit or
 * another exception into a SessionEnd. A recording is finished before the host is ended, while the
 * machine still exists.
 */
#include "programs/live_session.h"

#include <exception>
#include <new>
#include <optional>

#include "platform/error_texts.h"
#include "platform/machine.h"
#include "platform/program_exit.h"
#include "programs/recorded_play.h"

namespace zz {

SessionEnd PlayLive(const OpenLiveHost& open, SessionRecorder* recorder, const FileLocations& files,
                    DelaySource delay) {
  SessionEnd end;
  std::unique_ptr<LiveHost> host;
  try {
    host = open();
  } catch (const std::exception& error) {
    end.Failure = FailureText(error);
    end.Status = 1;
    return end;
  }
  // Declared after host, so it is destroyed first, and outside the try, so the handlers can reach
  // it.
  std::optional<Machine> machine;
  try {
    machine.emplace(recorder ? recorder->Start(*host, files, delay) : *host);
    int code = RunProgram(*machine, delay);
    if (recorder) end.Unrecorded = recorder->Finish(*machine, code);
    end.Left = machine->LeftMessage();
    host->End(&*machine, host->KeepsScreen() ? end.Left : "");
    end.Status = code;
  } catch (const ProgramExit& exit) {
    // The machine is still empty when the exit came while it was being built.
    if (machine && recorder) end.Unrecorded = recorder->Finish(*machine, exit.Code);
    host->End(machine ? &*machine : nullptr, exit.Message);
    end.Message = exit.Message;
    end.Status = exit.Code;
  } catch (const std::exception& error) {
    host->End(nullptr, "");
    end.Failure = FailureText(error);
    end.Status = 1;
  }
  return end;
}

}  // namespace zz
