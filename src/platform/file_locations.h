// Where the program's files are: the level files it reads and the data files it writes, each kind in
// one directory. Until start-up says otherwise both are the current directory, as the program always
// had it; a player who starts it elsewhere gets the installed levels and a data directory of their own.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace zz {

enum class FileKind { Level, Data };

struct FileLocations {
  std::filesystem::path LevelDirectory;  // empty: the current directory
  std::filesystem::path DataDirectory;   // empty: the current directory
  // Neither $XDG_DATA_HOME nor $HOME (nor the account) names an absolute directory for the data files
  // that cannot be kept in the current one: no session can start.
  bool NoDataDirectory = false;
  bool operator==(const FileLocations&) const = default;
};

// What the choice of the directories depends on, as the running process finds it.
struct ProcessSurroundings {
  std::filesystem::path Executable;  // the program file itself; empty when it cannot be told
  std::string XdgDataHome;           // $XDG_DATA_HOME
  std::string Home;                  // $HOME, or the home directory of the user's account
  // The installed level directory seen from the program file's directory (../share/zickzack from a
  // bin directory); each program file of the game knows its own.
  std::filesystem::path LevelsFromProgram;
  // The level directory the build was configured to install into, for when the program file cannot
  // be told (no /proc).
  std::filesystem::path InstalledLevels;
};
// The surroundings of this process, whose program file finds the installed levels at
// `levelsFromProgram` from its directory, or else at `installedLevels`.
ProcessSurroundings CurrentSurroundings(const std::filesystem::path& levelsFromProgram = {},
                                        const std::filesystem::path& installedLevels = {});

// The current directory for both kinds when it holds every one of `levelFiles` readable, and the
// data files can be kept there: the directory may be written, or every one of `dataFiles` is there
// and may be. A directory of levels where they cannot (the installed one, a read-only one) is played
// from, with the data files in the player's data directory. Elsewhere the levels come from the
// installed level directory and the data files live in $XDG_DATA_HOME/zickzack, by default
// ~/.local/share/zickzack. Where neither gives an absolute directory, NoDataDirectory says so: the data
// files are never put into whatever directory the program happened to be started in.
FileLocations FindFileLocations(const std::vector<std::string>& levelFiles, const std::vector<std::string>& dataFiles,
                                const ProcessSurroundings& surroundings);

// Creates the data directory and its missing parents, private to the user (0700) as the XDG rules
// ask. An empty text when it is there; otherwise what stood in the way.
std::string CreateDataDirectory(const FileLocations& locations);

// The directories every file is opened in from now on; set once at start-up.
void UseFileLocations(const FileLocations& locations);
const FileLocations& CurrentFileLocations();
// Where a file of this kind and plain name is opened.
std::filesystem::path PathOf(FileKind kind, const std::string& name);
// A directory as a player reads it: the current directory spelled out.
std::filesystem::path ShownDirectory(const std::filesystem::path& directory);

// True when `path` opens for reading and is a regular file. Never fails loudly, never waits.
bool IsReadableFile(const std::filesystem::path& path);

}  // namespace zz
