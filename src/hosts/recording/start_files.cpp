#include "hosts/recording/start_files.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>

namespace zz {

namespace fs = std::filesystem;

namespace {

std::optional<std::vector<uint8_t>> ReadIfThere(const fs::path& file) {
  std::error_code error;
  if (!fs::exists(file, error)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (!in.is_open() || in.bad()) throw RecordingError("Die Datei " + file.string() + " lässt sich nicht lesen.");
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
  for (const std::string& name : names) files.push_back({name, ReadIfThere(directory / name)});
  return files;
}

std::vector<FilePrint> PrintFiles(const fs::path& directory, const std::vector<std::string>& names) {
  std::vector<FilePrint> prints;
  for (const std::string& name : names) {
    FilePrint print{name, std::nullopt, 0};
    if (auto bytes = ReadIfThere(directory / name)) {
      print.Size = bytes->size();
      print.Digest = Digest(*bytes);
    }
    prints.push_back(print);
  }
  return prints;
}

uint64_t DigestOf(const DataFilesAt& files) {
  std::vector<uint8_t> all;
  for (const StartFile& file : ReadStartFiles(files.Directory, files.Names)) {
    all.insert(all.end(), file.Name.begin(), file.Name.end());
    all.push_back(file.Bytes ? 1 : 0);
    if (!file.Bytes) continue;
    const uint64_t size = file.Bytes->size();  // eight bytes wherever size_t is narrower
    for (int shift = 0; shift < 64; shift += 8) all.push_back(static_cast<uint8_t>(size >> shift));
    all.insert(all.end(), file.Bytes->begin(), file.Bytes->end());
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
  std::string differing;
  for (const FilePrint& recorded : header.LevelFiles) {
    bool same = false;
    for (const FilePrint& here : levelsHere) same = same || here == recorded;
    if (!same) differing += (differing.empty() ? "" : ", ") + recorded.Name;
  }
  if (header.LevelFiles.size() != levelsHere.size() && differing.empty()) differing = "ihre Anzahl";
  if (!differing.empty())
    throw RecordingError("Die Level-Dateien sind nicht die der Aufnahme (" + differing +
                         "): sie lässt sich nicht abspielen.");
}

ReplayDirectory::ReplayDirectory(const RecordingHeader& header, const fs::path& levelDirectory) {
  std::string pattern = (fs::temp_directory_path() / "zickzack-replay-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw RecordingError("Kein temporäres Verzeichnis für die Wiedergabe.");
  path_ = pattern;
  try {
    for (const StartFile& file : header.DataFiles)
      if (file.Bytes) WriteFile(path_ / file.Name, *file.Bytes);
    for (const FilePrint& level : header.LevelFiles)
      if (level.Size) fs::copy_file(levelDirectory / level.Name, path_ / level.Name);
  } catch (const fs::filesystem_error& error) {
    fs::remove_all(path_);
    throw RecordingError(std::string("Die Wiedergabe lässt sich nicht vorbereiten: ") + error.what());
  } catch (...) {
    fs::remove_all(path_);
    throw;
  }
}

ReplayDirectory::~ReplayDirectory() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

}  // namespace zz
