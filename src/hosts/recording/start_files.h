// The files a recorded session starts from: the data files, embedded whole in the recording, and
// the level files, which belong to the installation and are only compared.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "hosts/recording/recording.h"

namespace zz {

// How much of a file is read: the program reads no more of any data file than the ten 110-byte
// records of records2.dat, and no more of any level file than 466 five-byte records, so the rest of a
// longer file plays no part in a session.
inline constexpr size_t DataFileBytesRead = 1100;
inline constexpr size_t LevelFileBytesRead = 4096;

// The named data files of `directory` as they are now, each up to DataFileBytesRead; one that is not
// there is absent. Throws RecordingError when a file is there but cannot be read or is no regular
// file (the program itself would end with a runtime error on it). A file is never waited on.
std::vector<StartFile> ReadStartFiles(const std::filesystem::path& directory, const std::vector<std::string>& names);
// The named level files, each up to LevelFileBytesRead; one that is not there or is no regular file is
// absent, as it is missing for the program.
std::vector<FilePrint> PrintFiles(const std::filesystem::path& directory, const std::vector<std::string>& names);

// One digest of the data files as they are now, absent ones included.
uint64_t DigestOf(const DataFilesAt& files);

// Refuses (RecordingError, with the reason for the player) a recording made by another program
// version, with other data files than the program's, or with other level files than `levelsHere`.
void CheckReplayable(const RecordingHeader& header, const std::string& programVersion,
                     const std::vector<std::string>& dataFileNames, const std::vector<FilePrint>& levelsHere);

// A fresh temporary directory holding a session's start: the embedded data files and copies of
// the level files, for a recording CheckReplayable has passed. Removed with everything in it when
// it goes, or by the signal policy when a signal ends the program from its handler.
class ReplayDirectory {
 public:
  ReplayDirectory(const RecordingHeader& header, const std::filesystem::path& levelDirectory);
  ~ReplayDirectory();
  ReplayDirectory(const ReplayDirectory&) = delete;
  ReplayDirectory& operator=(const ReplayDirectory&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  void Remove();

  std::filesystem::path path_;
};

}  // namespace zz
