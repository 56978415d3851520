// The command line: what the player asks for before the program starts. Each option is one row of the
// table in command_line.cpp and, where it carries a choice, one field of CommandLine.
#pragma once

#include <cstdio>
#include <optional>
#include <span>
#include <string>

#include "platform/file_locations.h"

namespace zz {

struct CommandLine {
  enum class Action { Play, ShowHelp, ShowVersion, Refuse };
  Action Do = Action::Play;
  bool Quick = false;  // --quick: no timing calibration at start-up
  bool Window = false;  // --window: in a window of its own instead of the terminal
  std::string RecordTo;    // --record: the session is recorded into this file
  std::string ReplayFrom;  // --replay: this recording is played instead of a session
  std::optional<int> ReplaySpeed;  // --speed: how many times faster it is played
  std::string Problem;  // for Refuse: what was wrong, in the player's words
};

// Reads the arguments after the program name, left to right, on top of `given` (what the program file
// itself stands for); --help, --version and the first wrong argument end the reading.
CommandLine ParseCommandLine(std::span<const char* const> arguments, CommandLine given = {});

// The usage, the options, the keys and where the files are, in German.
std::string HelpText(const FileLocations& files);
// The version alone ("1.0"), and "ZickZack" with the version, the copyright and the licence.
std::string ProgramVersion();
std::string VersionText();
// The short usage line a wrong argument is answered with.
std::string UsageLine();

// Answers what the command line asks for other than a game: help and version on `out` (exit status 0),
// a wrong argument on `err` (status 2). nullopt when the game is to be played.
std::optional<int> AnswerCommandLine(const CommandLine& line, const FileLocations& files, std::FILE* out,
                                     std::FILE* err);

}  // namespace zz
