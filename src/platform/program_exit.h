// How the program ends other than by returning from its entry: an exception caught in main.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace zz {

// Carries the exit status and the text to print once the terminal has been restored.
class ProgramExit : public std::runtime_error {
 public:
  ProgramExit(int code, std::string message)
      : std::runtime_error(message), Code(code), Message(std::move(message)) {}
  int Code;
  std::string Message;  // printed to standard output as it stands (may be empty)
};

// Classic runtime error numbers for input/output failures.
namespace IoError {
inline constexpr int FileNotFound = 2;
inline constexpr int PathNotFound = 3;
inline constexpr int TooManyOpenFiles = 4;
inline constexpr int AccessDenied = 5;
inline constexpr int ReadPastEnd = 100;
inline constexpr int WriteFailed = 101;
inline constexpr int FileNotOpen = 103;
inline constexpr int WriteProtected = 150;
}  // namespace IoError

// A failed allocation (a dialog's copy of the screen) ends the program as the runtime's heap
// overflow did, at this place.
inline constexpr int HeapOverflow = 203;
inline constexpr uint16_t MemorySegment = 0x0500;
inline constexpr uint16_t AllocateOffset = 0x0001;

// The place of a file failure: the segment tells the file, the offset the operation.
namespace IoPlace {
inline constexpr uint16_t Open = 0x0001;    // open an existing file for reading
inline constexpr uint16_t Create = 0x0002;  // create or truncate for writing
inline constexpr uint16_t Read = 0x0003;
inline constexpr uint16_t Write = 0x0004;
inline constexpr uint16_t Close = 0x0005;
}  // namespace IoPlace

// "Runtime error NNN at SSSS:OOOO." and the exit code NNN.
[[noreturn]] void RuntimeError(int code, uint16_t segment, uint16_t offset);

}  // namespace zz
