// What each program file for players does before and around a game: reads the command line and
// answers what is no game (help, version, a wrong argument), finds the files, makes the data
// directory and opens a recording; then plays on its host and says how the session ended.
#pragma once

#include <optional>

#include "platform/file_locations.h"
#include "programs/live_session.h"
#include "programs/recorded_play.h"
#include "startup/command_line.h"
#include "startup/program.h"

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

// How a program says what the program left to be read: the terminal game as a note on standard
// error (the screen it stood on went with the alternate screen), the window's program plainly on
// standard output.
enum class LeftWords { AsNote, Plain };

// Plays the session on the host `open` gives, recorded where asked, and says what it left to say
// once the host is given back. Returns the exit status; a signal that ended the program gives it.
int PlayOnHost(PlayerStart& start, const OpenLiveHost& open, LeftWords left);

}  // namespace zz
