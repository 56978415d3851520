// Files of fixed-size records in the program's file directories, with the runtime's input/output check:
// every failed operation ends the program with a runtime error that names the file and the step.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/file_locations.h"

namespace zz {

// True when data file `name` opens as an existing file for reading and writing (nothing is created, truncated
// or read) and closes again. Never fails loudly.
bool CanOpenForUpdate(const std::string& name);

// The segment half of a failure's place: which of the program's files it was.
uint16_t FileSegment(const std::string& name);

class RecordFile {
 public:
  // `name` is the plain file name; the file is opened in the directory of its kind.
  RecordFile(std::string name, size_t recordSize, FileKind kind = FileKind::Data);
  ~RecordFile();  // a file still open is dropped; an unfinished save leaves the old file in place
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  void OpenForReading();  // the file must exist
  // Creates or truncates. The new content goes to a temporary file beside the old one and replaces it
  // in one rename at Close, so that a save interrupted half-way leaves the old file whole.
  void Create();
  void Read(std::span<uint8_t> record);         // exactly one record
  void Write(std::span<const uint8_t> record);  // exactly one record
  void Close();

 private:
  [[noreturn]] void Fail(int code, uint16_t step) const;
  [[noreturn]] void FailFromErrno(int error, int otherwise, uint16_t step) const;

  std::string name_;
  std::string path_;
  std::string tempName_;
  size_t recordSize_;
  int fd_ = -1;
  bool writing_ = false;
};

}  // namespace zz
