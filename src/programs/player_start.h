// What each program file for players does before and around a game: reads the command line and
// answers what is no game (help, version, a wrong argument), finds the files, makes the data
// directory and opens a recording; then plays on its host and ends as that host ends.
#pragma once

#include <cstdio>
#include <exception>
#include <new>
#include <optional>
#include <string>

#include "platform/ending_signals.h"
#include "platform/error_texts.h"
#include "platform/file_locations.h"
#include "platform/file_locks.h"
#include "platform/machine.h"
#include "platform/program_exit.h"
#include "startup/command_line.h"
#include "startup/program.h"
#include "programs/recorded_play.h"

namespace zz {

struct PlayerStart {
  CommandLine Line;
  FileLocations Files;
  std::optional<SessionRecorder> Recorder;

  DelaySource Delay() const { return Line.Quick ? DelaySource::ClockRate : DelaySource::Calibration; }
};

// What a program file of the game stands for before its arguments are read.
struct ProgramFile {
  CommandLine Given;  // the window's program plays in a window
  const char* LevelsFromProgram = "";  // the installed level directory seen from the file's directory
};

// Reads the arguments after the program name on top of what the program file stands for, and finds
// the files. Returns the exit status when that already answered the player: help, version, a wrong
// argument.
std::optional<int> ReadCommandLine(int argc, char** argv, const ProgramFile& program, PlayerStart& start);

// Makes ready for a session: the data directory, the file locations in use from now on, the
// recording asked for. Returns the exit status when one of them fails (said on standard error).
std::optional<int> PrepareSession(PlayerStart& start);

// Lock files that could not serve as locks, said once the terminal is given back.
class UnusableLocksTold {
 public:
  UnusableLocksTold() = default;
  UnusableLocksTold(const UnusableLocksTold&) = delete;
  UnusableLocksTold& operator=(const UnusableLocksTold&) = delete;
  ~UnusableLocksTold() {
    for (const std::string& file : UnusableLockFiles())
      std::fprintf(stderr,
                   "zickzack: Die Sperrdatei %s ist keine gewöhnliche lesbare Datei; andere gleichzeitig "
                   "laufende ZickZack waren so nicht zu sehen.\n",
                   file.c_str());
  }
};

// The emulated PC on `HostType` (which throws `NoHost` where it cannot show the game), the program on
// it, and the session recorded where asked. `Ends` tells how this host ends: Normally(host, machine),
// ByExit(host, machine or nullptr, message), ByFailure(host); the host is given back before a word is
// printed. A signal that ended the program gives the status.
template <typename HostType, typename NoHost, typename Ends>
int PlayOnHost(PlayerStart& start) {
  // From here to the end of the process a signal ends the program in its orderly way, also one that
  // comes after the program's last look at its input (during the final save, say).
  CatchEndingSignals();
  std::optional<HostType> host;
  try {
    host.emplace();
  } catch (const NoHost& error) {
    std::fprintf(stderr, "zickzack: %s\n", error.what());
    return EndingStatus(1);
  } catch (const std::bad_alloc& error) {
    std::fprintf(stderr, "zickzack: %s\n", FailureText(error).c_str());
    return EndingStatus(1);
  }
  const UnusableLocksTold unusableLocks;  // after the host's end, before it is gone
  SessionRecorder* recorder = start.Recorder ? &*start.Recorder : nullptr;
  std::optional<Machine> machine;
  std::string unrecorded;  // why the recording's last line could not be written
  const auto tellUnrecorded = [&] {
    if (!unrecorded.empty()) std::fprintf(stderr, "zickzack: %s\n", unrecorded.c_str());
  };
  try {
    machine.emplace(recorder ? recorder->Start(*host, start.Files, start.Delay()) : *host);
    int code = RunProgram(*machine, start.Delay());
    if (recorder) unrecorded = recorder->Finish(*machine, code);
    Ends::Normally(*host, *machine);
    tellUnrecorded();
    return EndingStatus(code);
  } catch (const ProgramExit& exit) {
    if (machine && recorder) unrecorded = recorder->Finish(*machine, exit.Code);
    Ends::ByExit(*host, machine ? &*machine : nullptr, exit.Message);
    std::fputs(exit.Message.c_str(), stdout);
    tellUnrecorded();
    return EndingStatus(exit.Code);
  } catch (const std::exception& error) {
    Ends::ByFailure(*host);
    std::fprintf(stderr, "zickzack: %s\n", FailureText(error).c_str());
    return EndingStatus(1);
  }
}

}  // namespace zz
