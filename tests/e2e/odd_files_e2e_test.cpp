// The built program in a play directory where a level or data file is a FIFO that nobody writes, or a
// link to /dev/zero: every command ends on its own, in good time, and says what it found.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/e2e.h"
#include "support/named_case.h"

namespace zz::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

enum class Odd { Fifo, LinkToZero };

struct OddStartCase {
  const char* Name;
  const char* File;
  Odd Kind;
  std::vector<std::string> Arguments;
  int Status;
  const char* Said;  // a piece of what the program writes
};

void PrintTo(const OddStartCase& c, std::ostream* out) {
  *out << c.Name << ": " << c.File << (c.Kind == Odd::Fifo ? " a FIFO" : " a link to /dev/zero");
}

class OddFilesInTheTerminal : public ::testing::TestWithParam<OddStartCase> {};

TEST_P(OddFilesInTheTerminal, EndInGoodTimeWithWhatTheProgramFound) {
  const OddStartCase& c = GetParam();
  PlayDirectory play;
  const fs::path odd = play.Path() / c.File;
  fs::remove(odd);
  if (c.Kind == Odd::Fifo) {
    ASSERT_EQ(::mkfifo(odd.c_str(), 0644), 0);
  }
  else fs::create_symlink("/dev/zero", odd);
  // The data directory the program falls back on when the play directory does not hold the levels.
  PtyTerminal terminal(ZZ_BINARY, play.Path(),
                       Launch{.Arguments = c.Arguments, .Environment = {{"XDG_DATA_HOME", (play.Path() / "xdg").string()}}});
  // The message about missing level files stands for three seconds.
  EXPECT_EQ(terminal.WaitForExit(10s), c.Status) << terminal.Dump();
  EXPECT_NE(terminal.Output().find(c.Said), std::string::npos) << terminal.Output();
}

INSTANTIATE_TEST_SUITE_P(
    Starts, OddFilesInTheTerminal,
    ::testing::Values(
        OddStartCase{"VersionBesideALevelFifo", "Level.005", Odd::Fifo, {"--version"}, 0, "ZickZack 1."},
        // A level file that is no regular file is missing: the play directory holds no game.
        OddStartCase{"GameBesideALevelFifo", "Level.005", Odd::Fifo, {"--quick"}, 0, "LEVEL-Dateien nicht"},
        OddStartCase{"RecordingWithASettingsFifo", "data.ini", Odd::Fifo, {"--quick", "--record", "r.zzrec"}, 1,
                     "data.ini ist keine gewöhnliche Datei"},
        OddStartCase{"RecordingWithScoresFromDevZero", "records.dat", Odd::LinkToZero,
                     {"--quick", "--record", "r.zzrec"}, 1, "records.dat ist keine gewöhnliche Datei"},
        // Without a recording the game's own check answers, with its runtime error.
        OddStartCase{"GameWithASettingsFifo", "data.ini", Odd::Fifo, {"--quick"}, 5, "Runtime error 005 at 0400:0002."}),
    CaseName<OddStartCase>);

// A recording onto a disk with no room left (here: a file size limit of nothing, which the program
// inherits) fails at its start and leaves no empty file that would stand for a recording. (The limit
// also sends SIGXFSZ, an ending signal, with each refused write, so the status is its own.)
TEST(RecordingOntoAFullDisk, FailsAtTheStartAndLeavesNoFile) {
  PlayDirectory play;
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  rlimit nothing = before;
  nothing.rlim_cur = 0;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &nothing), 0);
  PtyTerminal terminal(ZZ_BINARY, play.Path(), Launch{{"--quick", "--record", "r.zzrec"}, {}});
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &before), 0);
  const std::optional<int> status = terminal.WaitForExit(10s);
  EXPECT_EQ(status, 128 + SIGXFSZ) << terminal.Dump();
  EXPECT_FALSE(fs::exists(play.Path() / "r.zzrec"));
}

// A table's lock file that cannot serve as a lock (a FIFO, a directory, a symbolic link) lets the game
// play as a lone copy, and says so once on standard error at the end, naming the file.
TEST(OddLockFiles, AreSaidOnceAtTheEnd) {
  struct Case {
    const char* What;
    void (*Make)(const fs::path& lock);
  };
  const Case cases[] = {
      {"a FIFO", [](const fs::path& lock) { ASSERT_EQ(::mkfifo(lock.c_str(), 0644), 0); }},
      {"a directory", [](const fs::path& lock) { fs::create_directory(lock); }},
      {"a link", [](const fs::path& lock) { fs::create_symlink("records2.dat", lock); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    PlayDirectory play;
    PtyTerminal first(ZZ_BINARY, play.Path(), Launch{{"--quick"}, {}});
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu(first));
    LeaveProgram(first);  // makes the tables
    const fs::path lock = fs::canonical(play.Path() / "records.dat").string() + ".lock";
    fs::remove(lock);
    c.Make(lock);
    PtyTerminal terminal(ZZ_BINARY, play.Path(), Launch{{"--quick"}, {}});
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu(terminal));
    LeaveProgram(terminal);
    const std::string said = "Die Sperrdatei " + lock.string() + " ist keine gewöhnliche lesbare Datei";
    const std::string& out = terminal.Output();
    const size_t at = out.find(said);
    EXPECT_NE(at, std::string::npos) << out;
    if (at != std::string::npos) {
      EXPECT_EQ(out.find(said, at + 1), std::string::npos) << "said more than once";
    }
    EXPECT_EQ(out.find("records2.dat.lock ist keine"), std::string::npos) << "the other table's lock is a file";
  }
}

}  // namespace
}  // namespace zz::test
