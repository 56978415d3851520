#include "platform/file_locations.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/error_texts.h"

namespace zz {

namespace fs = std::filesystem;

namespace {

// "/records2.dat.new~" and six letters, or "/records2.dat.lock", with room to spare.
constexpr size_t LongestDataPathTail = 32;

FileLocations& Locations() {
  static FileLocations locations;
  return locations;
}

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string AccountHome() {
  const passwd* account = ::getpwuid(::getuid());
  return account && account->pw_dir ? account->pw_dir : "";
}

// The player's data directory, or none. A relative $XDG_DATA_HOME is invalid by the XDG rules and
// ignored; a relative $HOME would lead to a directory below wherever the program was started.
FileLocations WithDataDirectory(fs::path levelDirectory, const ProcessSurroundings& surroundings) {
  const fs::path xdg = surroundings.XdgDataHome;
  const fs::path home = surroundings.Home;
  if (xdg.is_absolute()) return {std::move(levelDirectory), xdg / "zickzack"};
  if (home.is_absolute()) return {std::move(levelDirectory), home / ".local" / "share" / "zickzack"};
  return {std::move(levelDirectory), {}, true};
}

}  // namespace

// Whether the data files can be kept in the current directory: new ones made (and saved through a
// temporary file beside them), or every one already there and writable in place.
bool DataFilesCanBeKeptHere(const std::vector<std::string>& dataFiles) {
  if (::access(".", W_OK | X_OK) == 0) return true;
  return std::all_of(dataFiles.begin(), dataFiles.end(),
                     [](const std::string& name) { return ::access(name.c_str(), R_OK | W_OK) == 0; });
}

ProcessSurroundings CurrentSurroundings(const fs::path& levelsFromProgram, const fs::path& installedLevels) {
  ProcessSurroundings surroundings;
  surroundings.LevelsFromProgram = levelsFromProgram;
  surroundings.InstalledLevels = installedLevels;
  std::error_code error;
  surroundings.Executable = fs::read_symlink("/proc/self/exe", error);
  surroundings.XdgDataHome = Environment("XDG_DATA_HOME");
  surroundings.Home = Environment("HOME");
  if (surroundings.Home.empty()) surroundings.Home = AccountHome();
  return surroundings;
}

FileLocations FindFileLocations(const std::vector<std::string>& levelFiles, const std::vector<std::string>& dataFiles,
                                const ProcessSurroundings& surroundings) {
  if (std::all_of(levelFiles.begin(), levelFiles.end(), [](const std::string& name) { return IsReadableFile(name); })) {
    if (DataFilesCanBeKeptHere(dataFiles)) return {};
    return WithDataDirectory({}, surroundings);
  }
  return WithDataDirectory(
      surroundings.Executable.empty()
          ? surroundings.InstalledLevels
          : (surroundings.Executable.parent_path() / surroundings.LevelsFromProgram).lexically_normal(),
      surroundings);
}

std::string CreateDataDirectory(const FileLocations& locations) {
  const fs::path& directory = locations.DataDirectory;
  if (directory.empty()) return "";
  // Every file in it must be nameable, a save's temporary file and a table's lock file too.
  if (directory.string().size() + LongestDataPathTail >= PATH_MAX)
    return directory.string() + ": " + ErrorText(ENAMETOOLONG);
  fs::path prefix;
  for (const fs::path& part : directory) {
    prefix /= part;
    if (::mkdir(prefix.c_str(), 0700) == 0 || errno == EEXIST) continue;
    return prefix.string() + ": " + ErrorText(errno);
  }
  struct stat info {};
  if (::stat(directory.c_str(), &info) != 0) return directory.string() + ": " + ErrorText(errno);
  if (!S_ISDIR(info.st_mode)) return directory.string() + ": " + ErrorText(ENOTDIR);
  return "";
}

void UseFileLocations(const FileLocations& locations) { Locations() = locations; }

const FileLocations& CurrentFileLocations() { return Locations(); }

fs::path PathOf(FileKind kind, const std::string& name) {
  const fs::path& directory = kind == FileKind::Level ? Locations().LevelDirectory : Locations().DataDirectory;
  return directory.empty() ? fs::path(name) : directory / name;
}

fs::path ShownDirectory(const fs::path& directory) {
  std::error_code error;
  return directory.empty() ? fs::current_path(error) : directory;
}

// Opened without waiting: a FIFO that nobody writes would hold every command up, --version too.
bool IsReadableFile(const fs::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  return ::close(fd) == 0 && regular;
}

}  // namespace zz
