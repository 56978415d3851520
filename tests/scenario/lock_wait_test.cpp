// A copy that waits for another copy's lock on a table, with every event ordered by hand: the other
// copy (this test, or a process of its own) holds the table for as long as the test says, renames a
// new table in and keeps it locked. The waits run on a clock that moves a second with every poll, so
// a wait of minutes takes no time.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/file_locks.h"
#include "platform/record_file.h"
#include "storage/high_score_files.h"
#include "storage/ranking.h"
#include "support/lone_wait.h"
#include "support/temp_dir.h"

namespace zz::test {
namespace {

using namespace std::chrono_literals;

int polls = 0;
LockClock::time_point PollCountingNow() { return LockClock::time_point{} + std::chrono::seconds(polls); }
void NextPoll() { ++polls; }

// Asked between polls: does what the test says at that moment, and notes what it was asked.
class ScriptedWait : public LockWait {
 public:
  explicit ScriptedWait(std::function<bool(LockClock::duration)> step) : step_(std::move(step)) {}
  bool KeepWaiting(LockClock::duration waited) override {
    asked.push_back(waited);
    return step_(waited);
  }
  std::vector<LockClock::duration> asked;

 private:
  std::function<bool(LockClock::duration)> step_;
};

int HoldFile(const char* path) {
  int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  EXPECT_EQ(::flock(fd, LOCK_EX), 0);
  return fd;
}

void PutEntry(ScoreTables& scores, int place, const char* name, int32_t score) {
  scores.HighScores[place].Name.Assign(name);
  scores.HighScores[place].Score = score;
}

std::vector<std::string> NamesOnDisk(int places) {
  ScoreTables scores;
  LoadHighScores(scores);
  std::vector<std::string> names;
  for (int place = 1; place <= places; ++place) names.push_back(scores.HighScores[place].Name.Text());
  return names;
}

class LockWaitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LockCalls = {PollCountingNow, NextPoll, ::flock};
    polls = 0;
    CreateHighScores(scores);
    PutEntry(scores, 1, "Alt", 900);
    SaveHighScores(scores);
    entry.Player1Entry.Name.Assign("Wartend");
    entry.Player1Entry.Score = 500;
    entry.Player1Entry.Speed = 50;
  }
  void TearDown() override { LockCalls = real_; }

  ScopedTempDir dir;
  ScoreTables scores;  // the other copy's
  ScoreTables entry;   // the waiting copy's
  LockWaitCalls real_ = LockCalls;
};

// The read's bound: asked at nine seconds it waits on, at ten it reads without the lock.
TEST_F(LockWaitTest, AReadWaitsTenSecondsAndThenReadsWithoutTheLock) {
  EXPECT_TRUE(BoundedWait().KeepWaiting(LongestReadWait - 1ns));
  EXPECT_FALSE(BoundedWait().KeepWaiting(LongestReadWait));
  int held = HoldFile("records.dat");
  BoundedWait bounded;
  ScriptedWait wait([&](LockClock::duration waited) { return bounded.KeepWaiting(waited); });
  DataFileLock reading("records.dat", DataFileLock::Use::Read, wait);
  EXPECT_TRUE(reading.GivenUp());
  ASSERT_FALSE(wait.asked.empty());
  EXPECT_EQ(wait.asked.back(), 10s);
  EXPECT_EQ(wait.asked.size(), 11u);
  ::close(held);
}

// The other copy holds the table, renames its new table in while this one waits, keeps the new one
// locked well past any bound, and saves once more: this copy waits all along, locks the table the name
// now leads to, and its entry goes in beside both of the other's.
TEST_F(LockWaitTest, ACopyWaitsOnThroughARenameAndAnyLengthOfTimeAndLosesNothing) {
  int held = HoldFile("records.dat");
  int heldNew = -1;
  ScriptedWait wait([&](LockClock::duration waited) {
    if (waited == 1s) {
      PutEntry(scores, 2, "Neu", 800);
      SaveHighScores(scores);  // renamed in over the locked file
      heldNew = HoldFile("records.dat");
      ::close(held);
    }
    if (waited == 600s) {
      PutEntry(scores, 3, "Neuer", 700);
      SaveHighScores(scores);  // under the lock this test still holds on the file it renamed in
      heldNew = (::close(heldNew), HoldFile("records.dat"));
    }
    if (waited == 601s) ::close(heldNew);
    return true;
  });
  RecordSingleResult(entry, wait);
  EXPECT_EQ(wait.asked.back(), 601s) << "the copy took the lock before the other let it go";
  EXPECT_EQ(NamesOnDisk(4), (std::vector<std::string>{"Alt", "Neu", "Neuer", "Wartend"}));
}

TEST_F(LockWaitTest, GivenUpTheEntryIsNotMadeAndTheTableStaysTheOthers) {
  int held = HoldFile("records.dat");
  ScriptedWait wait([](LockClock::duration waited) { return waited < 30s; });
  RecordSingleResult(entry, wait);
  EXPECT_EQ(wait.asked.back(), 30s);
  EXPECT_EQ(NamesOnDisk(2), (std::vector<std::string>{"Alt", "--------------"}));
  ::close(held);
}

// A real second process whose save stalls in its flush (a slow network file system, a copy stopped
// with SIGSTOP) for as long as this test says: this copy waits through it, and both entries stay.
TEST_F(LockWaitTest, ASaveStalledInAnotherProcessIsWaitedForAndBothEntriesStay) {
  int goOn[2], stalled[2];
  ASSERT_EQ(::pipe(goOn), 0);
  ASSERT_EQ(::pipe(stalled), 0);
  std::fflush(nullptr);
  pid_t other = ::fork();
  if (other == 0) {
    static int goOnFd = goOn[0], stalledFd = stalled[1];
    SaveSystemCalls.Fsync = [](int fd) {  // the table's flush stalls, the directory's does not
      static bool stalledOnce = false;
      char byte = 's';
      if (!stalledOnce && (::write(stalledFd, &byte, 1) != 1 || ::read(goOnFd, &byte, 1) != 1)) ::_exit(3);
      stalledOnce = true;
      return ::fsync(fd);
    };
    ScoreTables others;
    others.Player1Entry.Name.Assign("Andere");
    others.Player1Entry.Score = 600;
    others.Player1Entry.Speed = 50;
    RecordSingleResult(others, LoneWait());
    ::_exit(0);
  }
  char byte = 0;
  ASSERT_EQ(::read(stalled[0], &byte, 1), 1) << "the other process stalls in its save";
  bool released = false;
  auto release = [&] {
    if (!released) {
      EXPECT_EQ(::write(goOn[1], "g", 1), 1);
    }
    released = true;
  };
  ScriptedWait wait([&](LockClock::duration waited) {
    if (waited == 15s) release();
    return true;
  });
  RecordSingleResult(entry, wait);
  release();  // should this copy have stopped waiting before
  int status = 0;
  ASSERT_EQ(::waitpid(other, &status, 0), other);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_GE(wait.asked.back(), 15s);
  EXPECT_EQ(NamesOnDisk(3), (std::vector<std::string>{"Alt", "Andere", "Wartend"}));
}

}  // namespace
}  // namespace zz::test
