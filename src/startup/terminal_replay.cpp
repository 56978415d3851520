// A recording shown again in the terminal (--replay), from a fresh copy of the files it started with.
#include <cstdio>
#include <optional>
#include <string>

#include "hosts/recording/replay_host.h"
#include "hosts/recording/start_files.h"
#include "hosts/terminal/terminal_host.h"
#include "platform/machine.h"
#include "platform/program_exit.h"
#include "startup/command_line.h"
#include "startup/data_files.h"
#include "startup/recorded_play.h"

namespace zz {

namespace {

// The end of a replay, told once the terminal is given back.
int Report(const std::string& text, int status) {
  // Status 0 goes to stdout as plain text, anything else to stderr with the program's name in
  // front. The status is handed back so that callers can return the report directly.
  std::fprintf(status == 0 ? stdout : stderr, status == 0 ? "%s\n" : "zickzack: %s\n", text.c_str());
  return status;
}

}  // namespace

// The recording is read and checked before the terminal is taken over, so a refusal is printed on
// an untouched screen. The locals are destroyed in reverse order: the machine goes before the
// replay host, and the directory with the copied files outlasts both.
int ReplayInTerminal(const std::string& file, int speed, const FileLocations& files) {
  std::optional<Recording> recording;
  std::optional<ReplayDirectory> directory;
  try {
    recording = ReadRecordingFile(file);
    const std::filesystem::path levels = ShownDirectory(files.LevelDirectory);
    CheckReplayable(recording->Header, ProgramVersion(), DataFileNames(), PrintFiles(levels, LevelFileNames()));
    directory.emplace(recording->Header, levels);
  } catch (const RecordingError& error) {
    return Report(error.what(), 1);
  }
  UseFileLocations({directory->Path(), directory->Path()});
  std::optional<TerminalHost> terminal;
  try {
    terminal.emplace(speed);
  } catch (const NoTerminal& error) {
    return Report(error.what(), 1);
  }
  ReplayHost replay(*recording, {directory->Path(), DataFileNames()}, &*terminal);
  std::optional<Machine> machine;
  // The program must start the way it did when recorded, since calibration makes many clock
  // queries that the other way does not.
  const DelaySource delay = recording->Header.Calibrated ? DelaySource::Calibration : DelaySource::ClockRate;
  try {
    machine.emplace(replay);
    int code = RunProgram(*machine, delay);
    // The program's exit code is only handed to the replay for its check; a replay that came to
    // its end returns 0 whatever that code was.
    replay.ProgramEnded(*machine, code);
    terminal->Finish(*machine);
    return Report("Wiedergabe zu Ende.", 0);
  } catch (const ProgramExit& exit) {
    terminal->Restore();
    // When the display itself has ended, its status is passed on without a report.
    if (replay.DisplayEnded()) return exit.Code;
    // Needs its own try, because the handlers below do not catch what is thrown inside this one.
    try {
      replay.ProgramEnded(*machine, exit.Code);
    } catch (const ReplayDiverged& diverged) {
      return Report(diverged.what(), 1);
    }
    std::fputs(exit.Message.c_str(), stdout);
    return Report("Wiedergabe zu Ende.", 0);
  } catch (const ReplayOver& over) {
    terminal->Restore();
    return Report(over.what(), 0);
  } catch (const ReplayDiverged& diverged) {
    terminal->Restore();
    return Report(diverged.what(), 1);
  } catch (const std::exception& error) {
    terminal->Restore();
    return Report(error.what(), 1);
  }
}

}  // namespace zz
