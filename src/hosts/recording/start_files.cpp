#include "hosts/recording/start_files.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>

#include "platform/ending_signals.h"

namespace zz {

namespace fs = std::filesystem;

namespace {

// What a file that is there but no regular file (a FIFO, a device, a socket, a directory) counts as.
enum class OddFile { Refused, Absent };

// Opened without waiting (a FIFO nobody writes) and read up to `limit` bytes (a link to /dev/zero
// never ends).
std::optional<std::vector<uint8_t>> ReadIfThere(const fs::path& file, size_t limit, OddFile odd) {
  const auto unreadable = [&] { return RecordingError("Die Datei " + file.string() + " lässt sich nicht lesen."); };
  int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0 && (errno == ENOENT || errno == ENOTDIR)) return std::nullopt;
  if (fd < 0) throw unreadable();
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    if (odd == OddFile::Absent) return std::nullopt;
    throw RecordingError("Die Datei " + file.string() + " ist keine gewöhnliche Datei.");
  }
  std::vector<uint8_t> bytes(limit);
  size_t done = 0;
  while (done < limit) {
    ssize_t got = ::read(fd, bytes.data() + done, limit - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      ::close(fd);
      throw unreadable();
    }
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  ::close(fd);
  bytes.resize(done);
  return bytes;
}

void WriteFile(const fs::path& file, const std::vector<uint8_t>& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw RecordingError("Die Datei " + file.string() + " lässt sich nicht schreiben.");
}

}  // namespace

std::vector<StartFile> ReadStartFiles(const fs::path& directory, const std::vector<std::string>& names) {
  std::vector<StartFile> files;
  for (const std::string& name : names)
    files.push_back({name, ReadIfThere(directory / name, DataFileBytesRead, OddFile::Refused)});
  return files;
}

std::vector<FilePrint> PrintFiles(const fs::path& directory, const std::vector<std::string>& names) {
  std::vector<FilePrint> prints;
  for (const std::string& name : names) {
    FilePrint print{name, std::nullopt, 0};
    if (auto bytes = ReadIfThere(directory / name, LevelFileBytesRead, OddFile::Absent)) {
      print.Size = bytes->size();
      print.Digest = Digest(*bytes);
    }
    prints.push_back(print);
  }
  return prints;
}

uint64_t DigestOf(const DataFilesAt& files) {
  std::vector<uint8_t> all;
  for (const std::string& name : files.Names) {
    // A file the player made unreadable while the program ran (the end that a runtime error then
    // tells) is a state of its own: the session's last line is still written.
    enum : uint8_t { Absent, There, Unreadable } state = There;
    std::optional<std::vector<uint8_t>> bytes;
    try {
      bytes = ReadIfThere(files.Directory / name, DataFileBytesRead, OddFile::Refused);
      if (!bytes) state = Absent;
    } catch (const RecordingError&) {
      state = Unreadable;
    }
    all.insert(all.end(), name.begin(), name.end());
    all.push_back(state);
    if (!bytes) continue;
    const uint64_t size = bytes->size();  // eight bytes wherever size_t is narrower
    for (int shift = 0; shift < 64; shift += 8) all.push_back(static_cast<uint8_t>(size >> shift));
    all.insert(all.end(), bytes->begin(), bytes->end());
  }
  return Digest(all);
}

void CheckReplayable(const RecordingHeader& header, const std::string& programVersion,
                     const std::vector<std::string>& dataFileNames, const std::vector<FilePrint>& levelsHere) {
  // The names come from outside: only the program's own data files are ever written.
  std::vector<std::string> recordedNames;
  for (const StartFile& file : header.DataFiles) recordedNames.push_back(file.Name);
  if (recordedNames != dataFileNames)
    throw RecordingError("Die Aufnahme nennt andere Datendateien als die des Programms.");
  if (header.ProgramVersion != programVersion)
    throw RecordingError("Die Aufnahme stammt von ZickZack " + header.ProgramVersion + ", dies ist ZickZack " +
                         programVersion + ": sie lässt sich nur mit derselben Version abspielen.");
  // A level file the recording has and this place lacks is missing; any other mismatch is a file
  // other than the recording's.
  bool noneHere = true;
  for (const FilePrint& here : levelsHere) noneHere = noneHere && !here.Size;
  if (noneHere && !levelsHere.empty())
    throw RecordingError("Hier sind keine Level-Dateien: ohne sie lässt sich die Aufnahme nicht abspielen.");
  std::string missing;
  std::string differing;
  for (const FilePrint& recorded : header.LevelFiles) {
    bool same = false;
    bool lacking = false;
    for (const FilePrint& here : levelsHere) {
      same = same || here == recorded;
      lacking = lacking || (here.Name == recorded.Name && recorded.Size && !here.Size);
    }
    std::string& list = lacking ? missing : differing;
    if (!same) list += (list.empty() ? "" : ", ") + recorded.Name;
  }
  if (!missing.empty())
    throw RecordingError("Hier fehlen Level-Dateien der Aufnahme (" + missing +
                         "): ohne sie lässt sich die Aufnahme nicht abspielen.");
  if (header.LevelFiles.size() != levelsHere.size() && differing.empty()) differing = "ihre Anzahl";
  if (!differing.empty())
    throw RecordingError("Die Level-Dateien sind nicht die der Aufnahme (" + differing +
                         "): sie lässt sich nicht abspielen.");
}

namespace {

// In TMPDIR where it names a directory one can be made in (a relative one taken from here), else in
// /tmp, as the C library does for its own temporary files: an unusable TMPDIR is no reason to refuse.
fs::path MakeTemporaryDirectory() {
  std::vector<fs::path> bases;
  if (const char* tmpdir = std::getenv("TMPDIR"); tmpdir != nullptr && *tmpdir != '\0') {
    std::error_code error;
    fs::path base = fs::absolute(tmpdir, error);
    if (!error && fs::is_directory(base, error)) bases.push_back(base);
  }
  bases.push_back("/tmp");
  for (const fs::path& base : bases) {
    std::string pattern = (base / "zickzack-replay-XXXXXX").string();
    if (mkdtemp(pattern.data())) return pattern;
  }
  throw RecordingError("Kein temporäres Verzeichnis für die Wiedergabe: weder in TMPDIR noch in /tmp lässt sich eines anlegen.");
}

}  // namespace

ReplayDirectory::ReplayDirectory(const RecordingHeader& header, const fs::path& levelDirectory) {
  {
    // Made and handed to the signal policy in one step: a signal that ends the program from its
    // handler finds it and removes it.
    EndingSignalsHeld held;
    path_ = MakeTemporaryDirectory();
    SetDirectoryToRemove(path_.string());
  }
  try {
    for (const StartFile& file : header.DataFiles)
      if (file.Bytes) WriteFile(path_ / file.Name, *file.Bytes);
    for (const FilePrint& level : header.LevelFiles)
      if (level.Size) fs::copy_file(levelDirectory / level.Name, path_ / level.Name);
  } catch (const fs::filesystem_error& error) {
    Remove();
    throw RecordingError(std::string("Die Wiedergabe lässt sich nicht vorbereiten: ") + error.what());
  } catch (...) {
    Remove();
    throw;
  }
}

ReplayDirectory::~ReplayDirectory() { Remove(); }

void ReplayDirectory::Remove() {
  // Once only, and whole: no signal comes between the removal and the policy's forgetting it.
  EndingSignalsHeld held;
  std::error_code ignored;
  fs::remove_all(path_, ignored);
  ClearDirectoryToRemove();
}

}  // namespace zz
