// Files of fixed-size records in the program's file directories, with the runtime's input/output check:
// every failed operation ends the program with a runtime error that names the file and the step.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <span>
#include <string>

#include "platform/file_locations.h"

struct stat;

namespace zz {

// True when data file `name` is a regular file that opens as an existing file for reading and writing
// (nothing is created, truncated or read) and closes again. Never fails loudly, never waits.
bool CanOpenForUpdate(const std::string& name);

// The steps of a save, in their order. The crash test stops the program before each one.
enum class SaveStep : uint8_t {
  Open,            // the temporary file is made, or the file itself is opened to be rewritten in place
  Write,           // one record
  Truncate,        // in place: what is left over of a longer old content is cut off
  Flush,           // the content reaches the disk
  Close,
  Rename,          // the temporary file replaces the old one
  FlushDirectory,  // the new name reaches the disk
};

// Called before every step of every save when set; only tests set it.
using SaveStepHook = void (*)(SaveStep step, const std::string& name);
inline SaveStepHook BeforeSaveStep = nullptr;

// The system calls a save's durability rests on, and the random part of its temporary names. Only
// tests replace them: to see the calls themselves and their order, to make one fail, or to know the
// name the next temporary file will get.
struct SaveCalls {
  int (*Fsync)(int fd);                              // the file's content, and the directory's entry
  int (*Rename)(const char* from, const char* to);  // the temporary file over the old one
  std::string (*TempSuffix)();                       // six letters or digits
  int (*MakeTemp)(const char* path);                 // made exclusively, never through a link; a file descriptor
};
extern SaveCalls SaveSystemCalls;

class RecordFile {
 public:
  // `name` is the plain file name, opened in the directory of its kind; a failure's place is
  // `segment`, which tells the file, and the step's offset.
  RecordFile(std::string name, size_t recordSize, uint16_t segment, FileKind kind = FileKind::Data);
  ~RecordFile();  // a file still open is dropped; an unfinished save leaves the old file in place
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  void OpenForReading();  // the file must exist and be a regular file
  // Creates or truncates. The new content goes to a temporary file of an unforeseeable name beside
  // the file (beside the file a symbolic link points to) and replaces it in one rename at Close, so
  // that a save interrupted half-way leaves the old file whole. Where no file can be made in that
  // directory but the file itself may be written, it is rewritten in place: each record over the old
  // one at its place, and only what is left over of a longer old content cut off at Close. A save
  // interrupted half-way then leaves whole records, some new and the rest old, which load as a table.
  void Create();
  void Read(std::span<uint8_t> records);        // exactly as many whole records as fit in the span
  void Write(std::span<const uint8_t> record);  // exactly one record
  void Close();

 private:
  [[noreturn]] void Fail(int code, uint16_t step) const;
  [[noreturn]] void FailFromErrno(int error, int otherwise, uint16_t step) const;
  void Step(SaveStep step) const;
  int OpenOldFile(struct stat& old) const;
  int RewriteInPlace(int oldFd, int error);
  void RemoveTemp() const;
  int CutOffLeftover(int fd) const;  // in place, after the last record; an error or 0
  int Replace();  // the temporary file over the target and the directory flushed; an error or 0

  std::string name_;
  std::string path_;      // the name in the directory of its kind
  std::string target_;    // the file a save replaces: the path, or where its symbolic link leads
  std::string tempName_;  // empty when writing in place
  size_t recordSize_;
  uint16_t segment_;
  int fd_ = -1;
  bool writing_ = false;
  off_t written_ = 0;
};

}  // namespace zz
