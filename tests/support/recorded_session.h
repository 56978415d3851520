// Whole program runs on the headless host, recorded as a player's session would be, and recordings
// played again the way `--replay` plays them: from a fresh directory with the session's start files.
#pragma once

#include <string>
#include <vector>

#include "hosts/recording/recording.h"
#include "platform/host.h"

namespace zz::test {

inline constexpr const char* TestProgramVersion = "test";

// How a run ended and what it left: its last screen and the data files.
struct SessionOutcome {
  bool Stopped = false;  // ended from outside (the script ran out), not by the program itself
  int ExitCode = 0;
  std::string Screen;      // 25 lines of text
  std::string Attributes;  // 25 lines of 80 attribute bytes in hexadecimal
  std::vector<StartFile> DataFiles;
  // All of it as text, for comparing and storing.
  std::string Text() const;
};

struct RecordedRun {
  std::string Recording;
  SessionOutcome Outcome;
};

// Runs the program from its start in the current directory, on `host` (which plays the session),
// and records it.
RecordedRun RecordRun(Host& host, const std::string& programVersion = TestProgramVersion);

// Plays `recording` from a fresh directory with its data files and the built level files. Throws
// RecordingError (ReplayDiverged) when the run and the recording part.
SessionOutcome ReplayRun(const Recording& recording, const std::string& programVersion = TestProgramVersion);
SessionOutcome ReplayRun(const std::string& recordingText, const std::string& programVersion = TestProgramVersion);

}  // namespace zz::test
