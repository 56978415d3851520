/*
 * Runs the whole program under a recording host or a replay host and sums up either run as a
 * SessionOutcome, so the two can be compared. Both end in OutcomeOf, which reads the screen from
 * the machine and the data files from the current directory. RecordRun therefore works where the
 * caller stands, while ReplayRun moves into a directory made from the recording's header and
 * builds its outcome before moving back.
 */
#include "support/recorded_session.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>

#include "hosts/headless/headless_host.h"
#include "hosts/recording/recording_host.h"
#include "hosts/recording/replay_host.h"
#include "hosts/recording/start_files.h"
#include "platform/cp437.h"
#include "platform/machine.h"
#include "platform/program_exit.h"
#include "startup/data_files.h"
#include "startup/program.h"

namespace zz::test {

namespace fs = std::filesystem;

namespace {

SessionOutcome OutcomeOf(Machine& machine, bool stopped, int exitCode) {
  SessionOutcome outcome;
  outcome.Stopped = stopped;
  outcome.ExitCode = exitCode;
  const VideoMemory& video = machine.ShownVideo();
  for (int row = 1; row <= ScreenRows; ++row) {
    std::string cp437;
    for (int column = 1; column <= ScreenColumns; ++column) {
      cp437 += static_cast<char>(video.Char(column, row));
      // Two digits and the closing zero: attribute 0x1E gives "1e".
      char hex[3];
      std::snprintf(hex, sizeof hex, "%02x", video.Attr(column, row));
      outcome.Attributes += hex;
    }
    outcome.Screen += Utf8FromCp437(cp437) + "\n";
    outcome.Attributes += "\n";
  }
  outcome.DataFiles = ReadStartFiles(fs::current_path(), DataFileNames());
  return outcome;
}

// The working directory for a while.
class InDirectory {
 public:
  explicit InDirectory(const fs::path& path) : previous_(fs::current_path()) { fs::current_path(path); }
  ~InDirectory() { fs::current_path(previous_); }

 private:
  fs::path previous_;
};

}  // namespace

std::string SessionOutcome::Text() const {
  RecordingHeader files;
  files.DataFiles = DataFiles;
  // The data files in the recording's own notation.
  std::string fileLines;
  // Only DataFiles is filled in, so any other lines of the header say nothing about this run and
  // are dropped.
  std::istringstream header(FormatHeader(files));
  for (std::string line; std::getline(header, line);)
    if (line.rfind("data-file ", 0) == 0) fileLines += line + "\n";
  return std::string(Stopped ? "stopped" : "ended") + " exit=" + std::to_string(ExitCode) + "\nscreen\n" + Screen +
         "attributes\n" + Attributes + fileLines;
}

RecordedRun RecordRun(Host& host, const std::string& programVersion) {
  RecordingHeader header;
  header.ProgramVersion = programVersion;
  // Read before the run, which may change these files; a replay has to start from the same ones.
  header.DataFiles = ReadStartFiles(fs::current_path(), DataFileNames());
  header.LevelFiles = PrintFiles(fs::current_path(), LevelFileNames());
  std::ostringstream out;
  RecordingHost recorder(host, out, header, {fs::current_path(), DataFileNames()});
  Machine machine(recorder);
  int code = 0;
  try {
    code = RunProgram(machine);
  } catch (const ProgramExit& exit) {
    code = exit.Code;
  } catch (const ScriptEnded&) {
    code = 1;
  }
  // Finish comes before out is read, so that the text used below is complete.
  recorder.Finish(machine, code);
  // Whatever the host threw ended the session from outside; the recording says so.
  std::istringstream written(out.str());
  const bool stopped = std::holds_alternative<SessionStopped>(ReadRecording(written).Marks.back().What);
  return {out.str(), OutcomeOf(machine, stopped, code)};
}

SessionOutcome ReplayRun(const Recording& recording, const std::string& programVersion) {
  CheckReplayable(recording.Header, programVersion, DataFileNames(), PrintFiles(ZZ_LEVEL_DIR, LevelFileNames()));
  ReplayDirectory directory(recording.Header, ZZ_LEVEL_DIR);
  // Declared after directory, so the old working directory is restored before directory is
  // destroyed.
  InDirectory inside(directory.Path());
  ReplayHost replay(recording, {directory.Path(), DataFileNames()});
  Machine machine(replay);
  int code = 0;
  try {
    code = RunProgram(machine);
  } catch (const ProgramExit& exit) {
    code = exit.Code;
  } catch (const ReplayOver& over) {
    // Other reasons go on to the caller. A stopped session gets no exit code from the replayed
    // program, so the one in the recording's last mark is taken.
    if (over.Why != ReplayOver::Reason::SessionStopped) throw;
    return OutcomeOf(machine, true, std::get<SessionStopped>(recording.Marks.back().What).ExitCode);
  }
  // Reached only when the program returned or threw ProgramExit.
  replay.ProgramEnded(machine, code);
  return OutcomeOf(machine, false, code);
}

SessionOutcome ReplayRun(const std::string& recordingText, const std::string& programVersion) {
  std::istringstream in(recordingText);
  return ReplayRun(ReadRecording(in), programVersion);
}

}  // namespace zz::test
