// Program entry for players: the command line, the file directories, then the emulated PC in the
// terminal (or in a window) and the program on it.
#include <cstdio>
#include <exception>
#include <optional>
#include <span>
#include <string>

#include "hosts/signals/ending_signals.h"
#include "hosts/terminal/terminal_host.h"
#include "hosts/window/window_host.h"
#include "platform/cp437.h"
#include "platform/file_locations.h"
#include "platform/machine.h"
#include "platform/program_exit.h"
#include "startup/command_line.h"
#include "startup/data_files.h"
#include "startup/program.h"
#include "startup/recorded_play.h"

namespace {

// How each way of showing the game ends. The terminal is given back before a word is printed; what the
// program leaves to be read (a runtime error, the missing-level message) shows in the window and is
// printed once the window has closed.
void EndNormally(zz::TerminalHost& host, zz::Machine& machine) { host.Finish(machine); }
void EndNormally(zz::WindowHost& host, zz::Machine& machine) {
  host.Finish(machine);
  if (!machine.LeftMessage().empty()) std::puts(zz::Utf8FromCp437(machine.LeftMessage()).c_str());
}

void EndByExit(zz::TerminalHost& host, zz::Machine* machine, const std::string&) {
  if (machine) host.Finish(*machine);
  else host.Restore();
}
void EndByExit(zz::WindowHost& host, zz::Machine* machine, const std::string& message) {
  if (machine && !message.empty()) host.ShowExitMessage(*machine, message);
  host.Close();
}

void EndByFailure(zz::TerminalHost& host) { host.Restore(); }
void EndByFailure(zz::WindowHost& host) { host.Close(); }

// The emulated PC on `HostType` (which throws `NoHost` where it cannot show the game), the program on
// it, and the session recorded where asked.
template <typename HostType, typename NoHost>
int Play(zz::DelaySource delay, zz::SessionRecorder* recorder, const zz::FileLocations& files) {
  std::optional<HostType> host;
  try {
    host.emplace();
  } catch (const NoHost& error) {
    std::fprintf(stderr, "zickzack: %s\n", error.what());
    return 1;
  }
  std::optional<zz::Machine> machine;
  std::string unrecorded;  // why the recording's last line could not be written
  try {
    machine.emplace(recorder ? recorder->Start(*host, files, delay) : *host);
    int code = zz::RunProgram(*machine, delay);
    if (recorder) unrecorded = recorder->Finish(*machine, code);
    EndNormally(*host, *machine);
    if (!unrecorded.empty()) std::fprintf(stderr, "zickzack: %s\n", unrecorded.c_str());
    return code;
  } catch (const zz::ProgramExit& exit) {
    if (machine && recorder) unrecorded = recorder->Finish(*machine, exit.Code);
    EndByExit(*host, machine ? &*machine : nullptr, exit.Message);
    std::fputs(exit.Message.c_str(), stdout);
    if (!unrecorded.empty()) std::fprintf(stderr, "zickzack: %s\n", unrecorded.c_str());
    return exit.Code;
  } catch (const std::exception& error) {
    EndByFailure(*host);
    std::fprintf(stderr, "zickzack: %s\n", error.what());
    return 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const zz::CommandLine line = zz::ParseCommandLine(std::span<const char* const>(argv + 1, argv + argc));
  const zz::FileLocations files = zz::LocateFiles(zz::CurrentSurroundings());
  if (std::optional<int> answered = zz::AnswerCommandLine(line, files, stdout, stderr)) return *answered;
  if (!line.ReplayFrom.empty()) return zz::ReplayInTerminal(line.ReplayFrom, line.ReplaySpeed.value_or(1), files);
  if (std::string problem = zz::CreateDataDirectory(files); !problem.empty()) {
    std::fprintf(stderr, "zickzack: Das Datenverzeichnis lässt sich nicht anlegen: %s\n", problem.c_str());
    return 1;
  }
  zz::UseFileLocations(files);
  const zz::DelaySource delay = line.Quick ? zz::DelaySource::ClockRate : zz::DelaySource::Calibration;
  std::optional<zz::SessionRecorder> recorder;
  try {
    if (!line.RecordTo.empty()) recorder.emplace(line.RecordTo, files);
  } catch (const zz::RecordingError& error) {
    std::fprintf(stderr, "zickzack: %s\n", error.what());
    return 1;
  }
  zz::SessionRecorder* recording = recorder ? &*recorder : nullptr;
  // From here to the end of the process a signal ends the program in its orderly way, also one that
  // comes after the program's last look at its input (during the final save, say).
  zz::CatchEndingSignals();
  if (line.Window) return zz::EndingStatus(Play<zz::WindowHost, zz::NoWindow>(delay, recording, files));
  return zz::EndingStatus(Play<zz::TerminalHost, zz::NoTerminal>(delay, recording, files));
}
