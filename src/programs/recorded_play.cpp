#include "programs/recorded_play.h"

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "hosts/recording/replay_host.h"
#include "hosts/recording/start_files.h"
#include "platform/error_texts.h"
#include "platform/machine.h"
#include "platform/program_exit.h"
#include "startup/command_line.h"
#include "startup/data_files.h"

namespace zz {

namespace fs = std::filesystem;

namespace {

fs::path Spelled(const fs::path& directory) { return directory.empty() ? fs::current_path() : directory; }

// True when `file` names one of the program's own files (a data file, there yet or not, or a level
// file), spelled in any way or reached through a link: a recording must never be written over one.
bool IsProgramFile(const fs::path& file, const FileLocations& files) {
  std::error_code ignored;
  const fs::path target = fs::weakly_canonical(fs::absolute(file, ignored), ignored);
  const auto among = [&](const fs::path& directory, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
      const fs::path own = Spelled(directory) / name;
      if (!target.empty() && fs::weakly_canonical(own, ignored) == target) return true;
      if (fs::equivalent(own, file, ignored)) return true;
    }
    return false;
  };
  return among(files.DataDirectory, DataFileNames()) || among(files.LevelDirectory, LevelFileNames());
}

// Whether the recording could be written there: a regular file one may write, or a name not taken
// in a directory one may write in. Nothing is opened, so a FIFO cannot hold the start up.
bool Writable(const fs::path& file) {
  std::error_code error;
  const fs::file_status status = fs::status(file, error);
  if (fs::exists(status)) return fs::is_regular_file(status) && access(file.c_str(), W_OK) == 0;
  const fs::path directory = fs::absolute(file, error).parent_path();
  return !error && fs::is_directory(directory, error) && access(directory.c_str(), W_OK | X_OK) == 0;
}

}  // namespace

SessionRecorder::SessionRecorder(const std::string& file, const FileLocations& files) : file_(file) {
  if (IsProgramFile(file, files))
    throw RecordingError("Die Aufnahme " + file + " ginge über eine Datei des Spiels; bitte einen anderen Namen.");
  if (!Writable(file)) throw RecordingError("Die Aufnahme " + file + " lässt sich nicht anlegen.");
}

Host& SessionRecorder::Start(Host& played, const FileLocations& files, DelaySource delay) {
  // Only now that the game can be shown is an earlier recording of this name replaced.
  out_.open(file_, std::ios::binary | std::ios::trunc);
  if (!out_) throw RecordingError("Die Aufnahme " + file_ + " lässt sich nicht anlegen.");
  try {
    RecordingHeader header;
    header.ProgramVersion = ProgramVersion();
    header.Calibrated = delay == DelaySource::Calibration;
    header.DataFiles = ReadStartFiles(Spelled(files.DataDirectory), DataFileNames());
    header.LevelFiles = PrintFiles(Spelled(files.LevelDirectory), LevelFileNames());
    return recorder_.emplace(played, out_, header, DataFilesAt{Spelled(files.DataDirectory), DataFileNames()});
  } catch (const RecordingError&) {
    // A start that failed makes no recording: an empty or cut-off file would stand for one. It goes
    // before the stream is closed, as the close tries the write that failed once more.
    std::error_code ignored;
    fs::remove(file_, ignored);
    out_.close();
    throw;
  }
}

std::string SessionRecorder::Finish(Machine& machine, int exitCode) {
  try {
    if (recorder_) recorder_->Finish(machine, exitCode);
  } catch (const RecordingError& error) {
    return error.what();
  }
  return {};
}

ReplayEnd Replay(const std::string& file, const FileLocations& files, const OpenLiveHost& open) {
  std::optional<Recording> recording;
  std::optional<ReplayDirectory> directory;
  try {
    recording = ReadRecordingFile(file);
    const fs::path levels = Spelled(files.LevelDirectory);
    CheckReplayable(recording->Header, ProgramVersion(), DataFileNames(), PrintFiles(levels, LevelFileNames()));
    directory.emplace(recording->Header, levels);
  } catch (const std::exception& error) {
    // A recording refused, or no directory to replay it in (the current one gone, say).
    return {1, FailureText(error), ""};
  }
  const FileLocations players = CurrentFileLocations();
  struct Restored {
    const FileLocations& Locations;
    ~Restored() { UseFileLocations(Locations); }
  } restored{players};
  UseFileLocations({directory->Path(), directory->Path()});
  std::unique_ptr<LiveHost> display;
  try {
    display = open();
  } catch (const std::exception& error) {
    return {1, FailureText(error), ""};
  }
  ReplayHost replay(*recording, {directory->Path(), DataFileNames()}, display.get());
  std::optional<Machine> machine;
  const DelaySource delay = recording->Header.Calibrated ? DelaySource::Calibration : DelaySource::ClockRate;
  // However it ends, the replay's last picture stays on the display: without an alternate screen it
  // is what the terminal keeps.
  const auto end = [&] { display->End(machine ? &*machine : nullptr, ""); };
  try {
    machine.emplace(replay);
    int code = RunProgram(*machine, delay);
    replay.ProgramEnded(*machine, code);
    end();
    return {0, "Wiedergabe zu Ende.", ""};
  } catch (const ProgramExit& exit) {
    end();
    if (replay.DisplayEnded()) return {exit.Code, "", ""};
    try {
      replay.ProgramEnded(*machine, exit.Code);
    } catch (const ReplayDiverged& diverged) {
      return {1, diverged.what(), ""};
    }
    return {0, "Wiedergabe zu Ende.", exit.Message};
  } catch (const ReplayOver& over) {
    end();
    return {0, over.what(), ""};
  } catch (const ReplayDiverged& diverged) {
    end();
    return {1, diverged.what(), ""};
  } catch (const std::exception& error) {
    display->End(nullptr, "");
    return {1, FailureText(error), ""};
  }
}

}  // namespace zz
