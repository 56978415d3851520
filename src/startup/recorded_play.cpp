/*
 * Writes a played session to a file. The constructor refuses names that belong to the program and
 * then opens the file; Start puts together the header from the present files and wraps the playing
 * host in a recording one; Finish closes the session with the exit code. Start must come before
 * the program runs, because the program itself creates and changes data files.
 */
#include "startup/recorded_play.h"

#include <cstdio>
#include <string>
#include <system_error>
#include <vector>

#include "hosts/recording/start_files.h"
#include "platform/machine.h"
#include "platform/program_exit.h"
#include "startup/command_line.h"
#include "startup/data_files.h"

namespace zz {

namespace fs = std::filesystem;

namespace {

// An empty directory stands for the current one. Spelling it out gives a full path to compare,
// even for a data file that does not exist yet.
fs::path Spelled(const fs::path& directory) { return directory.empty() ? fs::current_path() : directory; }

// True when `file` names one of the program's own files (a data file, there yet or not, or a level
// file), spelled in any way or reached through a link: a recording must never be written over one.
bool IsProgramFile(const fs::path& file, const FileLocations& files) {
  std::error_code ignored;
  const fs::path target = fs::weakly_canonical(fs::absolute(file, ignored), ignored);
  const auto among = [&](const fs::path& directory, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
      const fs::path own = Spelled(directory) / name;
      // Compares by path, which also works for files not there yet. A path that could not be
      // resolved is empty and must not count as a match.
      if (!target.empty() && fs::weakly_canonical(own, ignored) == target) return true;
      // Catches an existing file reached under another name, such as a hard link, where the paths
      // differ.
      if (fs::equivalent(own, file, ignored)) return true;
    }
    return false;
  };
  return among(files.DataDirectory, DataFileNames()) || among(files.LevelDirectory, LevelFileNames());
}

}  // namespace

SessionRecorder::SessionRecorder(const std::string& file, const FileLocations& files) : file_(file) {
  if (IsProgramFile(file, files))
    throw RecordingError("Die Aufnahme " + file + " ginge über eine Datei des Spiels; bitte einen anderen Namen.");
  // Opening empties an existing file, so the check above has to come first.
  out_.open(file, std::ios::binary | std::ios::trunc);
  if (!out_) throw RecordingError("Die Aufnahme " + file + " lässt sich nicht anlegen.");
}

Host& SessionRecorder::Start(Host& played, const FileLocations& files, DelaySource delay) {
  RecordingHeader header;
  header.ProgramVersion = ProgramVersion();
  header.Calibrated = delay == DelaySource::Calibration;
  header.DataFiles = ReadStartFiles(Spelled(files.DataDirectory), DataFileNames());
  header.LevelFiles = PrintFiles(Spelled(files.LevelDirectory), LevelFileNames());
  // The returned host lives inside this object, so the recorder must outlive the machine running
  // on it.
  return recorder_.emplace(played, out_, header, DataFilesAt{Spelled(files.DataDirectory), DataFileNames()});
}

void SessionRecorder::Finish(Machine& machine, int exitCode) {
  if (recorder_) recorder_->Finish(machine, exitCode);
}

}  // namespace zz
