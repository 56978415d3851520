#include "platform/record_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <ctime>
#include <random>
#include <string_view>

#include "platform/ending_signals.h"
#include "platform/program_exit.h"

namespace zz {

namespace {

int DosCode(int error, int otherwise) {
  switch (error) {
    case ENOENT: return IoError::FileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:  // as DOS took a path it could not follow
      return IoError::PathNotFound;
    case EMFILE:
    case ENFILE: return IoError::TooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ENXIO:  // a socket, or a FIFO nobody reads
      return IoError::AccessDenied;
    case EROFS: return IoError::WriteProtected;
    default: return otherwise;
  }
}

// Temporary files are "NAME.new~" and six letters or digits no one can foresee. Earlier versions
// used "NAME.new~" alone.
constexpr std::string_view TempMark = ".new~";
constexpr size_t TempSuffixLength = 6;
constexpr std::string_view TempLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// A temporary file this old belongs to a save that died; a younger one may be another copy of the
// program saving the same file right now.
constexpr time_t StaleTempSeconds = 60;
constexpr int MaxLinkHops = 40;

std::string DirectoryPrefix(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

std::string DirectoryOf(const std::string& path) {
  std::string prefix = DirectoryPrefix(path);
  return prefix.empty() ? "." : prefix;
}

std::string BaseName(const std::string& path) { return path.substr(DirectoryPrefix(path).size()); }

// Where a chain of symbolic links ends; a save replaces that file and keeps the links.
std::string ResolveLinks(std::string path) {
  for (int hop = 0; hop < MaxLinkHops; ++hop) {
    std::array<char, 4096> buffer;
    ssize_t length = ::readlink(path.c_str(), buffer.data(), buffer.size());
    if (length <= 0 || static_cast<size_t>(length) == buffer.size()) break;
    std::string link(buffer.data(), static_cast<size_t>(length));
    path = link.front() == '/' ? link : DirectoryPrefix(path) + link;
  }
  return path;
}

bool IsOwnTemp(std::string_view entry, const std::string& base) {
  if (entry.size() < base.size() + TempMark.size() || entry.substr(0, base.size()) != base) return false;
  entry.remove_prefix(base.size());
  if (entry.substr(0, TempMark.size()) != TempMark) return false;
  entry.remove_prefix(TempMark.size());
  return entry.empty() ||
         (entry.size() == TempSuffixLength && entry.find_first_not_of(TempLetters) == std::string_view::npos);
}

// Only files and links are removed: unlink never follows a link, and a directory is left alone.
void RemoveStaleTemps(const std::string& directory, const std::string& base) {
  DIR* dir = ::opendir(directory.c_str());
  if (!dir) return;
  const std::string prefix = DirectoryPrefix(directory + "/");
  time_t now = std::time(nullptr);
  while (const dirent* entry = ::readdir(dir)) {
    std::string_view entryName = entry->d_name;
    if (!IsOwnTemp(entryName, base)) continue;
    std::string path = prefix + entry->d_name;
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) continue;
    bool fromEarlierVersion = entryName.size() == base.size() + TempMark.size();
    if (fromEarlierVersion || now - info.st_mtime >= StaleTempSeconds) ::unlink(path.c_str());
  }
  ::closedir(dir);
}

std::string RandomTempSuffix() {
  std::random_device random;
  std::uniform_int_distribution<size_t> letter(0, TempLetters.size() - 1);
  std::string suffix;
  for (size_t i = 0; i < TempSuffixLength; ++i) suffix += TempLetters[letter(random)];
  return suffix;
}

// Made exclusively and never through a link: a name planted beforehand is skipped, not written.
int CreateTemp(const std::string& target, std::string& tempName) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempName = target + std::string(TempMark) + SaveSystemCalls.TempSuffix();
    int fd = SaveSystemCalls.MakeTemp(tempName.c_str());
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// The new file gets the old one's mode, and its owner and group where the system allows; a file
// made from nothing gets the mode a plain create would have given it.
void TakeOverOwnership(int fd, const struct stat* old) {
  if (!old) {
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    return;
  }
  // Keeping the owner takes privilege, the group only membership of it; where neither is allowed the
  // new file is the saver's own, which leaves the save whole.
  [[maybe_unused]] const bool kept = ::fchown(fd, old->st_uid, old->st_gid) == 0 ||
                                     ::fchown(fd, static_cast<uid_t>(-1), old->st_gid) == 0;
  ::fchmod(fd, old->st_mode & 07777);
}

// The error of flushing the directory's new entry to disk, or 0. A directory that may be written but
// not read cannot be opened to flush it, and some file systems cannot flush directories at all.
int FlushDirectory(const std::string& directory) {
  int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return 0;
  int error = SaveSystemCalls.Fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
  ::close(fd);
  return error;
}

bool IsRegularFile(int fd) {
  struct stat info {};
  return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

int MakeExclusive(const char* path) { return ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600); }

}  // namespace

SaveCalls SaveSystemCalls = {::fsync, ::rename, RandomTempSuffix, MakeExclusive};

// A FIFO, device or socket is never opened, and the open cannot wait should one be swapped in.
bool CanOpenForUpdate(const std::string& name) {
  if (name.empty()) return false;
  const std::string path = PathOf(FileKind::Data, name);
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  bool regular = IsRegularFile(fd);
  return ::close(fd) == 0 && regular;
}

RecordFile::RecordFile(std::string name, size_t recordSize, uint16_t segment, FileKind kind)
    : name_(std::move(name)), path_(PathOf(kind, name_)), recordSize_(recordSize), segment_(segment) {}

RecordFile::~RecordFile() {
  if (fd_ < 0) return;
  ::close(fd_);
  if (writing_ && !tempName_.empty()) RemoveTemp();
}

void RecordFile::RemoveTemp() const {
  ClearFileToRemove();
  ::unlink(tempName_.c_str());
}

void RecordFile::Fail(int code, uint16_t step) const { RuntimeError(code, segment_, step); }

void RecordFile::FailFromErrno(int error, int otherwise, uint16_t step) const {
  Fail(DosCode(error, otherwise), step);
}

void RecordFile::Step(SaveStep step) const {
  if (BeforeSaveStep) BeforeSaveStep(step, name_);
}

void RecordFile::OpenForReading() {
  fd_ = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd_ < 0) FailFromErrno(errno, IoError::FileNotFound, IoPlace::Open);
  if (!IsRegularFile(fd_)) {
    ::close(fd_);
    fd_ = -1;
    Fail(IoError::AccessDenied, IoPlace::Open);
  }
  writing_ = false;
}

// The file a save replaces, opened for writing: it must be writable, exactly as truncating it in
// place would demand. -1 when there is none yet.
int RecordFile::OpenOldFile(struct stat& old) const {
  if (::stat(target_.c_str(), &old) != 0) {
    if (errno == ENOENT) return -1;
    FailFromErrno(errno, IoError::AccessDenied, IoPlace::Create);
  }
  if (!S_ISREG(old.st_mode)) Fail(IoError::AccessDenied, IoPlace::Create);
  int fd = ::open(target_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) FailFromErrno(errno, IoError::AccessDenied, IoPlace::Create);
  if (::fstat(fd, &old) != 0 || !S_ISREG(old.st_mode)) {
    ::close(fd);
    Fail(IoError::AccessDenied, IoPlace::Create);
  }
  return fd;
}

// Where no file can be made beside it (a shared score directory, a read-only play directory), the file
// itself is rewritten from its start. `error` is why the temporary file could not be made.
int RecordFile::RewriteInPlace(int oldFd, int error) {
  tempName_.clear();
  bool noNewFileHere = error == EACCES || error == EPERM || error == EROFS;
  if (oldFd >= 0 && noNewFileHere) return oldFd;
  if (oldFd >= 0) ::close(oldFd);
  FailFromErrno(error, IoError::AccessDenied, IoPlace::Create);
}

void RecordFile::Create() {
  target_ = ResolveLinks(path_);
  struct stat old {};
  int oldFd = OpenOldFile(old);
  Step(SaveStep::Open);
  RemoveStaleTemps(DirectoryOf(target_), BaseName(target_));
  fd_ = CreateTemp(target_, tempName_);
  if (fd_ < 0) {
    fd_ = RewriteInPlace(oldFd, errno);
  } else {
    SetFileToRemove(tempName_);
    TakeOverOwnership(fd_, oldFd >= 0 ? &old : nullptr);
    if (oldFd >= 0) ::close(oldFd);
  }
  writing_ = true;
  written_ = 0;
}

void RecordFile::Read(std::span<uint8_t> records) {
  if (fd_ < 0 || writing_) Fail(IoError::FileNotOpen, IoPlace::Read);
  const size_t wanted = records.size() / recordSize_ * recordSize_;
  size_t done = 0;
  while (done < wanted) {
    ssize_t got = ::read(fd_, records.data() + done, wanted - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) FailFromErrno(errno, IoError::ReadPastEnd, IoPlace::Read);
    if (got == 0) Fail(IoError::ReadPastEnd, IoPlace::Read);
    done += static_cast<size_t>(got);
  }
}

void RecordFile::Write(std::span<const uint8_t> record) {
  if (fd_ < 0 || !writing_) Fail(IoError::FileNotOpen, IoPlace::Write);
  Step(SaveStep::Write);
  size_t done = 0;
  while (done < recordSize_) {
    ssize_t put = ::write(fd_, record.data() + done, recordSize_ - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) FailFromErrno(put < 0 ? errno : 0, IoError::WriteFailed, IoPlace::Write);
    done += static_cast<size_t>(put);
  }
  written_ += static_cast<off_t>(recordSize_);
}

void RecordFile::Close() {
  if (fd_ < 0) Fail(IoError::FileNotOpen, IoPlace::Close);
  int fd = fd_;
  fd_ = -1;
  if (!writing_) {
    if (::close(fd) != 0) FailFromErrno(errno, IoError::WriteFailed, IoPlace::Close);
    return;
  }
  writing_ = false;
  int error = tempName_.empty() ? CutOffLeftover(fd) : 0;
  Step(SaveStep::Flush);
  if (error == 0 && SaveSystemCalls.Fsync(fd) != 0) error = errno;
  Step(SaveStep::Close);
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && !tempName_.empty()) error = Replace();
  if (error != 0) {
    if (!tempName_.empty()) RemoveTemp();
    FailFromErrno(error, IoError::WriteFailed, IoPlace::Close);
  }
}

int RecordFile::CutOffLeftover(int fd) const {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return errno;
  if (info.st_size <= written_) return 0;
  Step(SaveStep::Truncate);
  return ::ftruncate(fd, written_) == 0 ? 0 : errno;
}

int RecordFile::Replace() {
  Step(SaveStep::Rename);
  if (SaveSystemCalls.Rename(tempName_.c_str(), target_.c_str()) != 0) return errno;
  ClearFileToRemove();
  tempName_.clear();
  Step(SaveStep::FlushDirectory);
  return FlushDirectory(DirectoryOf(target_));
}

}  // namespace zz
