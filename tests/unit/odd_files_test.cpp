// Data and level files that are no regular files (a FIFO nobody writes, a link to /dev/zero) and files
// far longer than their format: never waited on, never read further than the format holds. Each case
// runs in a child process with a time limit, so that a wait fails the test instead of stopping the suite.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "hosts/recording/start_files.h"
#include "platform/file_locations.h"
#include "startup/data_files.h"
#include "support/named_case.h"
#include "support/temp_dir.h"

namespace zz::test {
namespace {

namespace fs = std::filesystem;

constexpr int ChildSeconds = 10;  // each case takes milliseconds; only a wait takes this long

void Fifo(const char* name) { ASSERT_EQ(::mkfifo(name, 0644), 0); }
void LinkToZero(const char* name) { fs::create_symlink("/dev/zero", name); }
void Huge(const char* name) { WriteBytes(name, std::vector<unsigned char>(1 << 20, 7)); }

std::string Described(const std::vector<StartFile>& files) {
  std::string text;
  for (const StartFile& file : files)
    text += file.Name + (file.Bytes ? " " + std::to_string(file.Bytes->size()) : " absent") + "; ";
  return text;
}

std::string Described(const std::vector<FilePrint>& prints) {
  std::string text;
  for (const FilePrint& print : prints)
    text += print.Name + (print.Size ? " " + std::to_string(*print.Size) : " absent") + "; ";
  return text;
}

// What the recorder keeps of the data files, or why it refuses to record.
std::string DataSnapshot() {
  try {
    return Described(ReadStartFiles(fs::current_path(), DataFileNames()));
  } catch (const RecordingError& error) {
    return std::string("refused: ") + error.what();
  }
}

std::string LevelPrints() { return Described(PrintFiles(fs::current_path(), LevelFileNames())); }

std::string WhereFilesAre() {
  const FileLocations here = LocateFiles({"/opt/zz/bin/zickzack", "", "/home/erna", "../share/zickzack", ""});
  return here == FileLocations{} ? "here" : "installed";
}

struct OddFileCase {
  const char* Name;
  const char* File;
  void (*Make)(const char* name);
  std::string (*Look)();
  std::vector<std::string> Expected;  // pieces of what the look finds, in order
};

void PrintTo(const OddFileCase& c, std::ostream* out) { *out << c.Name << " (" << c.File << ")"; }

// The look's answer from a child process, or why none came.
std::string InChild(std::string (*look)()) {
  int answer[2];
  if (::pipe(answer) != 0) return "no pipe";
  std::fflush(nullptr);
  pid_t child = ::fork();
  if (child == 0) {
    ::close(answer[0]);
#ifndef __SANITIZE_ADDRESS__  // the sanitizer's shadow memory alone is larger than any such limit
    const rlimit memory{1ul << 30, 1ul << 30};
    ::setrlimit(RLIMIT_AS, &memory);
#endif
    std::string text;
    try {
      text = look();
    } catch (const std::exception& error) {
      text = std::string("failed: ") + error.what();
    }
    ssize_t written = ::write(answer[1], text.data(), text.size());
    ::_exit(written == static_cast<ssize_t>(text.size()) ? 0 : 1);
  }
  ::close(answer[1]);
  std::string text;
  pollfd ready{answer[0], POLLIN, 0};
  char buffer[4096];
  ssize_t got = 1;
  while (got > 0 && ::poll(&ready, 1, ChildSeconds * 1000) == 1) {
    got = ::read(answer[0], buffer, sizeof buffer);
    if (got > 0) text.append(buffer, static_cast<size_t>(got));
  }
  ::close(answer[0]);
  if (got != 0) {
    ::kill(child, SIGKILL);
    text = "no answer within " + std::to_string(ChildSeconds) + " s";
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return text;
}

class OddFileTest : public ::testing::TestWithParam<OddFileCase> {
 protected:
  ScopedTempDir dir;
};

TEST_P(OddFileTest, IsNeverWaitedOnAndReadOnlyAsFarAsItsFormatGoes) {
  const OddFileCase& c = GetParam();
  CopyLevelFiles();
  fs::remove(c.File);
  c.Make(c.File);
  const std::string found = InChild(c.Look);
  size_t at = 0;
  for (const std::string& piece : c.Expected) {
    at = found.find(piece, at);
    ASSERT_NE(at, std::string::npos) << "no \"" << piece << "\" in: " << found;
  }
}

INSTANTIATE_TEST_SUITE_P(
    OddFiles, OddFileTest,
    ::testing::Values(
        // The start of a recording: a data file the program could not use is refused at once, the
        // player told which; of one longer than any table only what the program can read is kept.
        OddFileCase{"SettingsFifoRecorded", "data.ini", Fifo, DataSnapshot,
                    {"refused: ", "data.ini ist keine gewöhnliche Datei"}},
        OddFileCase{"ScoresLinkedToDevZeroRecorded", "records.dat", LinkToZero, DataSnapshot,
                    {"refused: ", "records.dat ist keine gewöhnliche Datei"}},
        OddFileCase{"HugeScoresRecorded", "records.dat", Huge, DataSnapshot,
                    {"records.dat 1100; records2.dat absent;"}},
        // The level files' prints: one that is no regular file is as missing, as the game takes it.
        OddFileCase{"LevelFifoPrinted", "Level.005", Fifo, LevelPrints, {"Level.004 555; Level.005 absent; Level.006"}},
        OddFileCase{"LevelLinkedToDevZeroPrinted", "Level.005", LinkToZero, LevelPrints, {"Level.005 absent;"}},
        OddFileCase{"HugeLevelPrinted", "Level.005", Huge, LevelPrints, {"Level.005 4096;"}},
        // Where the files are, which every command asks first (--version too): a level file that is no
        // regular file is missing, so the current directory does not hold the game.
        OddFileCase{"LevelFifoLocated", "Level.005", Fifo, WhereFilesAre, {"installed"}},
        OddFileCase{"LevelLinkedToDevZeroLocated", "Level.005", LinkToZero, WhereFilesAre, {"installed"}}),
    CaseName<OddFileCase>);

}  // namespace
}  // namespace zz::test
