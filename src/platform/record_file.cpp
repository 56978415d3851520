#include "platform/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/program_exit.h"

namespace zz {

namespace {

int DosCode(int error, int otherwise) {
  switch (error) {
    case ENOENT: return IoError::FileNotFound;
    case ENOTDIR: return IoError::PathNotFound;
    case EMFILE:
    case ENFILE: return IoError::TooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR: return IoError::AccessDenied;
    case EROFS: return IoError::WriteProtected;
    default: return otherwise;
  }
}

}  // namespace

bool CanOpenForUpdate(const std::string& name) {
  if (name.empty()) return false;
  int fd = ::open(PathOf(FileKind::Data, name).c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  return ::close(fd) == 0 && regular;
}

RecordFile::RecordFile(std::string name, size_t recordSize, uint16_t segment, FileKind kind)
    : name_(std::move(name)), path_(PathOf(kind, name_)), tempName_(path_ + ".new~"), recordSize_(recordSize),
      segment_(segment) {}

RecordFile::~RecordFile() {
  if (fd_ < 0) return;
  ::close(fd_);
  if (writing_) ::unlink(tempName_.c_str());
}

void RecordFile::Fail(int code, uint16_t step) const { RuntimeError(code, segment_, step); }

void RecordFile::FailFromErrno(int error, int otherwise, uint16_t step) const {
  Fail(DosCode(error, otherwise), step);
}

void RecordFile::OpenForReading() {
  fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) FailFromErrno(errno, IoError::FileNotFound, IoPlace::Open);
  struct stat info {};
  if (::fstat(fd_, &info) != 0 || S_ISDIR(info.st_mode)) {
    ::close(fd_);
    fd_ = -1;
    Fail(IoError::AccessDenied, IoPlace::Open);
  }
  writing_ = false;
}

void RecordFile::Create() {
  // The old file must be writable, exactly as truncating it in place would demand.
  mode_t mode = 0644;
  struct stat info {};
  if (::stat(path_.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) Fail(IoError::AccessDenied, IoPlace::Create);
    int probe = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);
    if (probe < 0) FailFromErrno(errno, IoError::AccessDenied, IoPlace::Create);
    ::close(probe);
    mode = info.st_mode & 07777;
  }
  fd_ = ::open(tempName_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd_ < 0) FailFromErrno(errno, IoError::AccessDenied, IoPlace::Create);
  writing_ = true;
}

void RecordFile::Read(std::span<uint8_t> record) {
  if (fd_ < 0 || writing_) Fail(IoError::FileNotOpen, IoPlace::Read);
  size_t done = 0;
  while (done < recordSize_) {
    ssize_t got = ::read(fd_, record.data() + done, recordSize_ - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) FailFromErrno(errno, IoError::ReadPastEnd, IoPlace::Read);
    if (got == 0) Fail(IoError::ReadPastEnd, IoPlace::Read);
    done += static_cast<size_t>(got);
  }
}

void RecordFile::Write(std::span<const uint8_t> record) {
  if (fd_ < 0 || !writing_) Fail(IoError::FileNotOpen, IoPlace::Write);
  size_t done = 0;
  while (done < recordSize_) {
    ssize_t put = ::write(fd_, record.data() + done, recordSize_ - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) FailFromErrno(put < 0 ? errno : 0, IoError::WriteFailed, IoPlace::Write);
    done += static_cast<size_t>(put);
  }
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
  bool flushed = ::fsync(fd) == 0;
  int error = errno;
  bool closed = ::close(fd) == 0;
  if (!closed) error = errno;
  if (!flushed || !closed || ::rename(tempName_.c_str(), path_.c_str()) != 0) {
    if (flushed && closed) error = errno;
    ::unlink(tempName_.c_str());
    FailFromErrno(error, IoError::WriteFailed, IoPlace::Close);
  }
}

}  // namespace zz
