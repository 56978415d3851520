// The start-up check of the data files: all level files must be there to be read, the rest is created
// if missing.
#pragma once

#include <string>
#include <vector>

#include "platform/file_locations.h"

namespace zz {

struct Program;

// The data files the program keeps beside the level files, and the level files' names.
std::vector<std::string> DataFileNames();
std::vector<std::string> LevelFileNames();

// Where a start in these surroundings keeps its files: the current directory when it holds all the
// level files and the data files can be kept there; the levels from it and the data files in the
// player's data directory when they cannot; otherwise the installed levels and the player's data
// directory.
FileLocations LocateFiles(const ProcessSurroundings& surroundings);

// True when the file opens as an existing file for reading and writing; never stops the program.
bool FileExists(const std::string& name);

// Creates every missing data file with its defaults. When a level file is missing it shows the
// message, waits about three seconds and returns false: the program then ends normally.
bool CheckDataFiles(Program& program);

}  // namespace zz
