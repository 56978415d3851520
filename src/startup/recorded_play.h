// Sessions kept in a file: a game in the terminal recorded as it is played (--record), and a
// recording shown again in the terminal from the files it started with (--replay).
#pragma once

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "hosts/recording/recording_host.h"
#include "platform/file_locations.h"
#include "startup/program.h"

namespace zz {

class Machine;

// Records the session that a host plays into a file, from the data files as they are at the start.
class SessionRecorder {
 public:
  // Opens the file for writing; throws RecordingError when it cannot be, or when it is one of the
  // program's own files in `files`.
  SessionRecorder(const std::string& file, const FileLocations& files);
  // Writes the header: the host's start, the data files and level files of `files` as they are now.
  // The returned host is the one the machine is to run on.
  Host& Start(Host& played, const FileLocations& files, DelaySource delay);
  // The program has ended by itself with this exit code.
  void Finish(Machine& machine, int exitCode);

 private:
  std::string file_;
  std::ofstream out_;
  std::optional<RecordingHost> recorder_;
};

// Shows the recording in the terminal (terminal_replay.cpp, so that the window's program does without
// the terminal), `speed` times as fast, from a fresh temporary copy of its
// start files; the player's own files are never touched. Returns the exit status: 0 when the replay
// came to its end or the viewer stopped it, 1 when the recording was refused or the replay parted
// from it, a signal's status (130 for Ctrl+C) when one ended it.
int ReplayInTerminal(const std::string& file, int speed, const FileLocations& files);

}  // namespace zz
