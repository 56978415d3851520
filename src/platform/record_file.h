// Files of fixed-size records in the current directory, with the runtime's input/output check:
// every failed operation ends the program with a runtime error that names the file and the step.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace zz {

// True when `name` opens as an existing file for reading and writing (nothing is created, truncated
// or read) and closes again. Never fails loudly.
bool CanOpenForUpdate(const std::string& name);

class RecordFile {
 public:
  // A failure's place is `segment`, which tells the file, and the step's offset.
  RecordFile(std::string name, size_t recordSize, uint16_t segment);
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
  std::string tempName_;
  size_t recordSize_;
  uint16_t segment_;
  int fd_ = -1;
  bool writing_ = false;
};

}  // namespace zz
