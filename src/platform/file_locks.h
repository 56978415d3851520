// Locks that let several copies of the program share a data file: in one directory, or through
// symbolic links to one file that several players share. Advisory locks (flock), which the system
// drops when a copy ends in any way, a kill included, so a dead copy never holds the others off.
#pragma once

#include <string>

namespace zz {

// Holds the other copies off a data file (where its links lead) while it lives: from a load to the
// end of the save that follows it, so that no copy loads, changes and saves the file in between.
// When another copy's save replaced the file while this one waited, the new file is locked instead.
// Where the file cannot be locked (missing, no regular file) or another copy holds it for more than
// ten seconds (stopped in a debugger, say), the copy goes on without the lock, as a lone copy would.
class DataFileLock {
 public:
  enum class Use {
    Read,    // a load alone: several copies may read at once
    Change,  // a load, a change and a save
  };
  DataFileLock(const std::string& name, Use use);
  ~DataFileLock();
  DataFileLock(const DataFileLock&) = delete;
  DataFileLock& operator=(const DataFileLock&) = delete;

 private:
  int fd_ = -1;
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
  // Moved, the share goes along. A copy (of the tables it belongs to, say) is data only and has not
  // joined; assigned to, a lock leaves the copies it had joined.
  SessionLock(SessionLock&& other) noexcept;
  SessionLock& operator=(SessionLock&& other) noexcept;
  SessionLock(const SessionLock& other) : name_(other.name_) {}
  SessionLock& operator=(const SessionLock& other);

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

}  // namespace zz
