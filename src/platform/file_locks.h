// Locks that let several copies of the program share a data file: in one directory, or through
// symbolic links to one file that several players share. Advisory locks (flock), which the system
// drops when a copy ends in any way, a kill included, so a dead copy never holds the others off.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace zz {

using LockClock = std::chrono::steady_clock;

// What a copy does while another holds the data file it wants: asked between polls, with how long it
// has waited so far, whether it waits on.
class LockWait {
 public:
  virtual ~LockWait() = default;
  virtual bool KeepWaiting(LockClock::duration waited) = 0;
};

// A load alone cannot lose anything: it waits this long for a copy that holds the file (one stopped
// in a debugger, say) and then reads without the lock, as a lone copy would.
inline constexpr auto LongestReadWait = std::chrono::seconds(10);
class BoundedWait : public LockWait {
 public:
  bool KeepWaiting(LockClock::duration waited) override { return waited < LongestReadWait; }
};

// The clock of the waits, the pause between two polls and the poll itself (flock). Only tests replace
// them: to let a wait run as long as they say without waiting that long, and to make the lock call
// fail as it does on a file system without locks.
struct LockWaitCalls {
  LockClock::time_point (*Now)();
  void (*Pause)();
  int (*Lock)(int fd, int operation);
};
extern LockWaitCalls LockCalls;

// Holds the other copies off a data file (where its links lead) while it lives: from a load to the
// end of the save that follows it, so that no copy loads, changes and saves the file in between.
// When another copy's save replaced the file while this one waited, the new file is locked instead.
// Where the file cannot be locked (missing, no regular file), the copy goes on without the lock, as a
// lone copy would; while another copy holds it, this one waits for as long as `wait` says.
class DataFileLock {
 public:
  enum class Use {
    Read,    // a load alone: several copies may read at once
    Change,  // a load, a change and a save
  };
  enum class Outcome {
    Held,
    NotLockable,  // no lock to be had: the copy counts as alone
    GivenUp,      // another copy held it until `wait` gave up
  };
  DataFileLock(const std::string& name, Use use, LockWait& wait);
  ~DataFileLock();
  DataFileLock(const DataFileLock&) = delete;
  DataFileLock& operator=(const DataFileLock&) = delete;

  Outcome Result() const { return outcome_; }
  bool GivenUp() const { return outcome_ == Outcome::GivenUp; }

 private:
  int fd_ = -1;
  Outcome outcome_ = Outcome::NotLockable;
};

// A copy's share of a data file for as long as it runs: a shared lock on "FILE.lock" beside the file
// (beside the file its links lead to), made on first use with the file's permissions and left in
// place. Begin and End tell whether this copy is the only one, and must be called while the copy
// holds the file's DataFileLock for a change, so that no other copy begins or ends at the same time.
// Where the lock file cannot be made or opened (a directory no new file can be made in), every copy
// counts as the only one, as it did before copies looked for each other.
class SessionLock {
 public:
  explicit SessionLock(std::string name) : name_(std::move(name)) {}
  ~SessionLock();
  SessionLock(const SessionLock&) = delete;
  SessionLock& operator=(const SessionLock&) = delete;

  // Whether this copy holds its share now: from Begin, where a lock file could be had, to End.
  bool Held() const { return fd_ >= 0; }

  // Joins the copies that use the file; true when none other does. A copy that begins again counts
  // once.
  bool Begin(const DataFileLock& held);
  // Leaves them; true when no other copy is left.
  bool End(const DataFileLock& held);

 private:
  void Release();

  std::string name_;
  int fd_ = -1;
};

// The lock files met that stand beside a table but cannot serve as its lock (a FIFO, a directory, a
// symbolic link, one that cannot be read), each once: this copy could not see the others through them.
const std::vector<std::string>& UnusableLockFiles();

}  // namespace zz
