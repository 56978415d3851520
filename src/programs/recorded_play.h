// Sessions kept in a file: a game recorded as it is played (--record), and a recording shown again
// from the files it started with (--replay in the terminal, or on the web page).
#pragma once

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "hosts/recording/recording_host.h"
#include "platform/file_locations.h"
#include "programs/live_session.h"
#include "startup/program.h"

namespace zz {

class Machine;

// Records the session that a host plays into a file, from the data files as they are at the start.
class SessionRecorder {
 public:
  // Checks that the file can be written, and leaves it as it is until Start; throws RecordingError
  // when it cannot be, when it is no regular file, or when it is one of the program's own files in
  // `files`.
  SessionRecorder(const std::string& file, const FileLocations& files);
  // The session starts (its host is there): the file is written afresh, first the header: the
  // host's start, the data files and level files of `files` as they are now. The returned host is
  // the one the machine is to run on.
  Host& Start(Host& played, const FileLocations& files, DelaySource delay);
  // The program has ended with this exit code (by itself, or by a runtime error): the recording's
  // last line says so. Returns what kept it from being written (a full disk), empty when it was.
  std::string Finish(Machine& machine, int exitCode);

 private:
  std::string file_;
  std::ofstream out_;
  std::optional<RecordingHost> recorder_;
};

// How a replay ended, for the viewer: the text to say (none where the display itself ended it), the
// program's own last words (a runtime error), and the exit status.
struct ReplayEnd {
  int Status = 0;
  std::string Text;
  std::string ProgramMessage;
};

// Plays the recording on the display `open` gives (once the recording has been accepted) from a fresh
// temporary copy of its start files; the player's own files are never touched, and the file locations
// are the player's again afterwards. What the viewer types there is the viewer's: the space bar
// pauses and resumes, Esc or Q stops. However the replay ends, its last picture is shown before the
// display is given back.
// The status: 0 when the replay came to its end or the viewer stopped it, 1 when the recording was
// refused or the replay parted from it, a signal's status when one ended it.
ReplayEnd Replay(const std::string& file, const FileLocations& files, const OpenLiveHost& open);

// Shows the recording in the terminal (terminal_replay.cpp, so that the window's program does without
// the terminal), `speed` times as fast, from a fresh temporary copy of its
// start files; the player's own files are never touched. Returns the exit status: 0 when the replay
// came to its end or the viewer stopped it, 1 when the recording was refused or the replay parted
// from it, a signal's status (130 for Ctrl+C) when one ended it.
int ReplayInTerminal(const std::string& file, int speed, const FileLocations& files);

}  // namespace zz
