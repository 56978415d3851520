// One way to play a session on a live host and to end it, for every program: the terminal game, the
// window's program, the page, and the replay viewer (Replay in recorded_play.h).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "hosts/live/live_host.h"
#include "platform/file_locations.h"
#include "startup/program.h"

namespace zz {

class SessionRecorder;

// Opens the host the session is shown on; throws std::exception where it cannot (no terminal, no
// desktop).
using OpenLiveHost = std::function<std::unique_ptr<LiveHost>()>;

// How a session ended, for the program to tell once the display is given back.
struct SessionEnd {
  int Status = 0;           // the exit status of the session itself (StatusAtExit counts a signal)
  std::string Message;      // the program's own last words (a runtime error), as DOS printed them
  std::string Left;         // what the program left to be read (Machine::LeftMessage), CP437
  std::string Failure;      // what kept the session from being played or broke it off
  std::string Unrecorded;   // why the recording's last line could not be written
};

// The emulated PC on the host `open` gives, the program on it, the session recorded where
// `recorder` is given (from the data files in `files`); the host ends as the session does (LiveHost::End), before a word is said.
SessionEnd PlayLive(const OpenLiveHost& open, SessionRecorder* recorder, const FileLocations& files,
                    DelaySource delay);

}  // namespace zz
