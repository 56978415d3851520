/*
 * Sets up the surroundings of a fuzz run. LLVMFuzzerInitialize moves the process into a temporary
 * directory holding the level files, and the bare file names used afterwards resolve there. A
 * target writes its data files, queues keys on the host and runs the program inside Survive, which
 * turns both kinds of stop into a plain return. Files stay from one run to the next within a
 * process.
 */
#include "fuzz_run.h"

#include <stdlib.h>

#include <array>
#include <filesystem>
#include <fstream>

#include "game/level_set.h"
#include "platform/keys.h"
#include "platform/program_exit.h"
#include "storage/colour_profiles.h"
#include "storage/high_score_files.h"

namespace zz::fuzz {

namespace fs = std::filesystem;

namespace {
constexpr int PollLimit = 20'000;
}

void FuzzHost::BeforeInput(Machine& machine) {
  if (++polls_ > PollLimit) throw ScriptEnded("poll limit");
  HeadlessHost::BeforeInput(machine);
}

// Every run saves files, each save flushed to disk: in memory that costs next to nothing.
void EnterWorkDirectory() {
  // With an error code, a missing /dev/shm gives false instead of an exception.
  std::error_code error;
  fs::path base = fs::is_directory("/dev/shm", error) ? fs::path("/dev/shm") : fs::temp_directory_path();
  std::string pattern = (base / "zickzack-fuzz-XXXXXX").string();
  // mkdtemp fills in the X's in place, so pattern names the real directory from here on.
  if (!::mkdtemp(pattern.data())) std::abort();
  for (int level = 1; level <= LevelCount; ++level)
    fs::copy_file(fs::path(ZZ_LEVEL_DIR) / LevelFileName(level), fs::path(pattern) / LevelFileName(level));
  // Static because the exit handler captures nothing and runs after this function has returned.
  static const fs::path directory = pattern;
  std::atexit([] {
    std::error_code ignored;
    fs::remove_all(directory, ignored);
  });
  fs::current_path(directory);
}

void WriteDefaultDataFiles() {
  ScoreTables scores;
  CreateHighScores(scores);
  CreateTeamScores(scores);
  ColourState colours;
  for (uint8_t profile = 0; profile < ProfileCount; ++profile) CreateDefaultProfile(colours, profile);
  CreateDefaultSettings(colours);
}

void WriteFile(const std::string& name, Input bytes) {
  // Truncating leaves no tail of a longer earlier file.
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void RemoveFile(const std::string& name) {
  std::error_code ignored;
  fs::remove(name, ignored);
}

void TypeKeys(HeadlessHost& host, Input bytes) {
  struct Key {
    uint8_t Ascii, Scan;
  };
  static constexpr std::array<Key, 16> Keys = {{
      {0, Scan::Up}, {0, Scan::Down}, {0, Scan::Left}, {0, Scan::Right}, {13, Scan::Enter}, {27, Scan::Escape},
      {' ', Scan::Space}, {'a', 30}, {'b', 48}, {'B', 48}, {'m', 50}, {'o', 24}, {'p', 25}, {'v', 47}, {'w', 17},
      {'1', 2},
  }};
  for (uint8_t byte : bytes) {
    // Byte 0x34 waits 30 ms, then presses key 4, Enter.
    if (byte >> 4) host.WaitMs((byte >> 4) * 10);
    host.Key(Keys[byte & 0x0F].Ascii, Keys[byte & 0x0F].Scan);
  }
}

// Any other exception passes through and ends the process as a finding.
void Survive(const std::function<void()>& action) {
  try {
    action();
  } catch (const ProgramExit&) {
  } catch (const ScriptEnded&) {
  }
}

}  // namespace zz::fuzz

// Every target runs in the working directory.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zz::fuzz::EnterWorkDirectory();
  return 0;
}
