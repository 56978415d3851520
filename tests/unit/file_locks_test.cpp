// The locks between copies where something goes wrong: what stands at a table's name or at its lock
// file's, and a lock call that fails.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <ios>
#include <string>

#include "platform/file_locks.h"
#include "support/lone_wait.h"
#include "support/temp_dir.h"

namespace zz::test {
namespace {

namespace fs = std::filesystem;
using Outcome = DataFileLock::Outcome;

TEST(DataFileLockTest, OnlyARegularFileAtTheTablesNameIsLocked) {
  struct Case {
    const char* What;
    std::function<void()> Make;
    Outcome Expected;
  };
  const Case cases[] = {
      {"a table", [] { WriteBytes("table.dat", {1}); }, Outcome::Held},
      {"a link to a table", [] {
         WriteBytes("real.dat", {1});
         fs::create_symlink("real.dat", "table.dat");
       },
       Outcome::Held},
      {"nothing", [] {}, Outcome::NotLockable},
      {"a link to nothing", [] { fs::create_symlink("gone.dat", "table.dat"); }, Outcome::NotLockable},
      {"a directory", [] { fs::create_directory("table.dat"); }, Outcome::NotLockable},
      {"a FIFO", [] { ::mkfifo("table.dat", 0600); }, Outcome::NotLockable},
  };
  for (const Case& c : cases) {
    ScopedTempDir dir;
    c.Make();
    for (DataFileLock::Use use : {DataFileLock::Use::Read, DataFileLock::Use::Change})
      EXPECT_EQ(DataFileLock("table.dat", use, LoneWait()).Result(), c.Expected) << c.What;
  }
}

// The lock call fails so many times with one error, then works.
int failuresLeft = 0;
int failWith = 0;
int FailingLock(int fd, int operation) {
  if (failuresLeft == 0) return ::flock(fd, operation);
  --failuresLeft;
  errno = failWith;
  return -1;
}

class CountingWait : public LockWait {
 public:
  bool KeepWaiting(LockClock::duration) override { return ++asked < 100; }
  int asked = 0;
};

// The table is held (EWOULDBLOCK) or the call interrupted: the copy waits and tries again. Any other
// failure (a file system without locks) is no lock to be had, and the copy goes on at once without.
TEST(DataFileLockTest, ALockCallThatFailsOtherwiseThanForAHolderIsNoLockAndNoWait) {
  struct Case {
    const char* What;
    int Error;
    Outcome Expected;
    int Asked;
  };
  const Case cases[] = {
      {"held by another copy", EWOULDBLOCK, Outcome::Held, 3},
      {"interrupted", EINTR, Outcome::Held, 3},
      {"no locks there", ENOLCK, Outcome::NotLockable, 0},
      {"not supported", EOPNOTSUPP, Outcome::NotLockable, 0},
      {"refused", EINVAL, Outcome::NotLockable, 0},
      {"no such descriptor", EBADF, Outcome::NotLockable, 0},
  };
  ScopedTempDir dir;
  WriteBytes("table.dat", {1});
  const LockWaitCalls real = LockCalls;
  LockCalls.Lock = FailingLock;
  for (const Case& c : cases) {
    failuresLeft = 3;
    failWith = c.Error;
    CountingWait wait;
    EXPECT_EQ(DataFileLock("table.dat", DataFileLock::Use::Change, wait).Result(), c.Expected) << c.What;
    EXPECT_EQ(wait.asked, c.Asked) << c.What;
  }
  LockCalls = real;
}

// No table, or none that is a file: no lock file either, and the copy counts as the only one.
TEST(SessionLockTest, WithoutATableFileThereIsNoLockFile) {
  struct Case {
    const char* What;
    std::function<void()> Make;
  };
  const Case cases[] = {
      {"no table", [] {}},
      {"a directory", [] { fs::create_directory("table.dat"); }},
      {"a FIFO", [] { ::mkfifo("table.dat", 0600); }},
  };
  for (const Case& c : cases) {
    ScopedTempDir dir;
    c.Make();
    DataFileLock held("table.dat", DataFileLock::Use::Change, LoneWait());
    SessionLock session("table.dat");
    EXPECT_TRUE(session.Begin(held)) << c.What;
    EXPECT_FALSE(session.Held()) << c.What;
    EXPECT_TRUE(session.End(held)) << c.What;
    EXPECT_FALSE(fs::exists(fs::symlink_status("table.dat.lock"))) << c.What;
  }
}

// A group the table can be given other than the one a new file gets: any for root, else one of the
// player's other groups where there is one.
gid_t AnotherGroup() {
  if (::geteuid() == 0) return 4242;
  gid_t groups[64];
  const int count = ::getgroups(64, groups);
  for (int i = 0; i < count; ++i)
    if (groups[i] != ::getegid()) return groups[i];
  return ::getegid();
}

// Whoever may use a table may use its lock: the lock file is made with the table's group and its
// permissions for reading and writing, and belongs to the copy that made it.
TEST(SessionLockTest, TheLockFileTakesTheTablesGroupAndPermissions) {
  for (mode_t mode : {0600, 0640, 0660, 0664, 0644, 0666, 0604, 0400, 0755}) {
    ScopedTempDir dir;
    WriteBytes("table.dat", {1});
    ::chmod("table.dat", mode);
    const gid_t group = AnotherGroup();
    ASSERT_EQ(::chown("table.dat", static_cast<uid_t>(-1), group), 0);
    DataFileLock held("table.dat", DataFileLock::Use::Change, LoneWait());
    SessionLock session("table.dat");
    EXPECT_TRUE(session.Begin(held));
    struct stat lock {};
    ASSERT_EQ(::stat("table.dat.lock", &lock), 0);
    EXPECT_EQ(lock.st_mode & 07777, mode & 0666) << std::oct << mode;
    EXPECT_EQ(lock.st_gid, group);
    EXPECT_EQ(lock.st_uid, ::geteuid());
  }
}

// What stands at a table's lock file: a file this or another copy made before serves; anything else
// cannot, is named among the unusable lock files once however often it is met, and leaves the copy
// counting as the only one.
TEST(SessionLockTest, ALockFileThatCannotServeIsNamedOnceAndTheCopyCountsAsAlone) {
  struct Case {
    const char* What;
    std::function<void()> Make;
    bool Serves;
  };
  const Case cases[] = {
      {"none yet", [] {}, true},
      {"one made before", [] { WriteBytes("table.dat.lock", {}); }, true},
      {"a directory", [] { fs::create_directory("table.dat.lock"); }, false},
      {"a FIFO", [] { ::mkfifo("table.dat.lock", 0600); }, false},
      {"a link to a file", [] {
         WriteBytes("elsewhere", {});
         fs::create_symlink("elsewhere", "table.dat.lock");
       },
       false},
      {"a link to nothing", [] { fs::create_symlink("nowhere", "table.dat.lock"); }, false},
  };
  for (const Case& c : cases) {
    ScopedTempDir dir;
    WriteBytes("table.dat", {1});
    c.Make();
    const std::string lockPath = fs::canonical("table.dat").string() + ".lock";
    DataFileLock held("table.dat", DataFileLock::Use::Change, LoneWait());
    SessionLock session("table.dat");
    EXPECT_TRUE(session.Begin(held)) << c.What;
    EXPECT_TRUE(session.Begin(held)) << c.What << ": begun again, counted once";
    EXPECT_EQ(session.Held(), c.Serves) << c.What;
    EXPECT_TRUE(session.End(held)) << c.What;
    const std::vector<std::string>& unusable = UnusableLockFiles();
    EXPECT_EQ(std::count(unusable.begin(), unusable.end(), lockPath), c.Serves ? 0 : 1) << c.What;
  }
}

// Each copy tells its own beginning and end apart from the others': only the last to leave is alone,
// and one that leaves without having begun (its lock file could not be had then) sees the others.
TEST(SessionLockTest, OnlyTheFirstToBeginAndTheLastToEndAreAlone) {
  ScopedTempDir dir;
  WriteBytes("table.dat", {1});
  DataFileLock held("table.dat", DataFileLock::Use::Change, LoneWait());
  SessionLock first("table.dat"), second("table.dat"), unbegun("table.dat");
  EXPECT_TRUE(first.Begin(held));
  EXPECT_FALSE(second.Begin(held));
  EXPECT_FALSE(unbegun.End(held));
  EXPECT_FALSE(first.End(held));
  EXPECT_TRUE(second.End(held));
  EXPECT_TRUE(SessionLock("table.dat").End(held));
}

// A directory no file can be made in: no lock file, and no fault either; every copy counts as alone.
TEST(SessionLockTest, WhereNoLockFileCanBeMadeNoneIsNamedUnusable) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes through file permissions";
  ScopedTempDir dir;
  WriteBytes("table.dat", {1});
  const std::string lockPath = fs::canonical("table.dat").string() + ".lock";
  ::chmod(".", 0555);
  DataFileLock held("table.dat", DataFileLock::Use::Change, LoneWait());
  SessionLock session("table.dat");
  EXPECT_TRUE(session.Begin(held));
  EXPECT_FALSE(session.Held());
  EXPECT_TRUE(session.End(held));
  ::chmod(".", 0755);
  const std::vector<std::string>& unusable = UnusableLockFiles();
  EXPECT_EQ(std::count(unusable.begin(), unusable.end(), lockPath), 0);
}

}  // namespace
}  // namespace zz::test
