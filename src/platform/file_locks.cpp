#include "platform/file_locks.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/file_locations.h"

namespace zz {

namespace {

LockClock::time_point SteadyNow() { return LockClock::now(); }

constexpr auto PollInterval = std::chrono::milliseconds(2);

void PauseBetweenPolls() { std::this_thread::sleep_for(PollInterval); }

constexpr int OpenFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

bool IsRegular(const struct stat& info) { return S_ISREG(info.st_mode); }

enum class Polled { Locked, Failed, GivenUp };

// Polled rather than waited for in flock itself, so that the waiter is asked between polls.
Polled WaitForLock(int fd, int operation, LockWait& wait, LockClock::time_point since) {
  while (LockCalls.Lock(fd, operation | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK && errno != EINTR) return Polled::Failed;
    if (!wait.KeepWaiting(LockCalls.Now() - since)) return Polled::GivenUp;
    LockCalls.Pause();
  }
  return Polled::Locked;
}

std::vector<std::string>& UnusableLocks() {
  static std::vector<std::string> files;
  return files;
}

void NoteUnusable(const std::string& lockPath) {
  std::vector<std::string>& files = UnusableLocks();
  if (std::find(files.begin(), files.end(), lockPath) == files.end()) files.push_back(lockPath);
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// "FILE.lock" beside the file a data file's links lead to, never itself followed through a link: a
// name planted in a shared directory is not opened.
int OpenSessionFile(const std::string& name) {
  const std::string path = PathOf(FileKind::Data, name).string();
  struct stat table {};
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (!resolved) return -1;
  const std::string lockPath = std::string(resolved) + ".lock";
  std::free(resolved);
  if (::stat(path.c_str(), &table) != 0 || !IsRegular(table)) return -1;
  int fd = ::open(lockPath.c_str(), OpenFlags | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
  if (fd >= 0) {
    // Whoever may use the table may use its lock; reading the lock file is all that flock needs. Where
    // the group cannot be given, the lock stays the player's, as a table of the player's own is.
    [[maybe_unused]] const bool grouped = ::fchown(fd, static_cast<uid_t>(-1), table.st_gid) == 0;
    ::fchmod(fd, table.st_mode & 0666);
  } else {
    fd = ::open(lockPath.c_str(), OpenFlags | O_NOFOLLOW);  // made before, by this player or another
    if (fd < 0 && errno != ENOENT) NoteUnusable(lockPath);  // none, where none can be made, is no fault
  }
  struct stat info {};
  if (fd >= 0 && (::fstat(fd, &info) != 0 || !IsRegular(info))) {
    ::close(fd);
    fd = -1;
    NoteUnusable(lockPath);
  }
  return fd;
}

}  // namespace

LockWaitCalls LockCalls = {SteadyNow, PauseBetweenPolls, ::flock};

const std::vector<std::string>& UnusableLockFiles() { return UnusableLocks(); }

DataFileLock::DataFileLock(const std::string& name, Use use, LockWait& wait) {
  const std::string path = PathOf(FileKind::Data, name).string();
  const int operation = use == Use::Read ? LOCK_SH : LOCK_EX;
  const auto since = LockCalls.Now();
  for (;;) {
    int fd = ::open(path.c_str(), OpenFlags);
    if (fd < 0) return;
    struct stat locked {}, now {};
    Polled polled = ::fstat(fd, &locked) == 0 && IsRegular(locked) ? WaitForLock(fd, operation, wait, since)
                                                                     : Polled::Failed;
    if (polled != Polled::Locked) {
      ::close(fd);
      if (polled == Polled::GivenUp) outcome_ = Outcome::GivenUp;
      return;
    }
    // The lock holds only while the name still leads to the locked file: a save renames a new file
    // over the old one, and the copy that saved it let the old one go only after the rename.
    if (::stat(path.c_str(), &now) == 0 && SameFile(locked, now)) {
      fd_ = fd;
      outcome_ = Outcome::Held;
      return;
    }
    ::close(fd);
  }
}

DataFileLock::~DataFileLock() {
  if (fd_ >= 0) ::close(fd_);
}

SessionLock::~SessionLock() { Release(); }

void SessionLock::Release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

// Under the change lock no other copy begins or ends, so nothing comes between the test and the
// shared lock taken after it.
bool SessionLock::Begin(const DataFileLock&) {
  Release();
  fd_ = OpenSessionFile(name_);
  if (fd_ < 0) return true;
  const bool alone = ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
  if (::flock(fd_, LOCK_SH | LOCK_NB) != 0) Release();
  return alone;
}

bool SessionLock::End(const DataFileLock&) {
  if (fd_ < 0) fd_ = OpenSessionFile(name_);
  if (fd_ < 0) return true;
  const bool alone = ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
  Release();
  return alone;
}

}  // namespace zz
