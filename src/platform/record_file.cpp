#include "platform/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/program_exit.h"

namespace zz {

namespace {

// Segments of the failure place: 01nnh level nnn, 0200h/0201h the two high-score tables,
// 030nh colour profile n, 0400h the settings file, 0F00h anything else.
struct KnownFile {
  const char* Name;
  uint16_t Segment;
};
constexpr KnownFile KnownFiles[] = {
    {"records.dat", 0x0200}, {"records2.dat", 0x0201}, {"user0.dat", 0x0300},
    {"user1.dat", 0x0301},   {"user2.dat", 0x0302},    {"data.ini", 0x0400},
};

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

uint16_t FileSegment(const std::string& name) {
  for (const auto& file : KnownFiles)
    if (name == file.Name) return file.Segment;
  unsigned level = 0;
  char tail = 0;
  if (name.size() == 9 && std::sscanf(name.c_str(), "Level.%3u%c", &level, &tail) == 1 && level <= 0xFF)
    return static_cast<uint16_t>(0x0100 + level);
  return 0x0F00;
}

RecordFile::RecordFile(std::string name, size_t recordSize, FileKind kind)
    : name_(std::move(name)), path_(PathOf(kind, name_)), tempName_(path_ + ".new~"), recordSize_(recordSize) {}

RecordFile::~RecordFile() {
  if (fd_ < 0) return;
  ::close(fd_);
  if (writing_) ::unlink(tempName_.c_str());
}

void RecordFile::Fail(int code, uint16_t step) const { RuntimeError(code, FileSegment(name_), step); }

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
