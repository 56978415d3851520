// The BIOS keyboard buffer: fifteen keystrokes, each an ASCII code and a scan code.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace zz {

struct Keystroke {
  uint8_t Ascii = 0;  // 0 for an extended key (arrows, function keys, Alt combinations)
  uint8_t Scan = 0;
};

class KeyBuffer {
 public:
  static constexpr int Capacity = 15;

  // A keystroke that finds the buffer full is dropped, as the BIOS does (it would beep).
  bool Push(Keystroke key);
  bool Empty() const { return count_ == 0; }
  int Count() const { return count_; }
  std::optional<Keystroke> Pop();
  void Clear() { head_ = count_ = 0; }

 private:
  std::array<Keystroke, Capacity> keys_{};
  int head_ = 0;
  int count_ = 0;
};

}  // namespace zz
