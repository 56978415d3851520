// Record fields one after the other, little-endian as the PC stores them: the one way every record
// family reads and writes its bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace zz {

class LittleEndianWriter {
 public:
  explicit LittleEndianWriter(std::span<uint8_t> bytes) : bytes_(bytes) {}
  void Byte(uint8_t value) { bytes_[at_++] = value; }
  void Word(uint16_t value) {
    Byte(static_cast<uint8_t>(value));
    Byte(static_cast<uint8_t>(value >> 8));
  }
  void Long(uint32_t value) {
    Word(static_cast<uint16_t>(value));
    Word(static_cast<uint16_t>(value >> 16));
  }

 private:
  std::span<uint8_t> bytes_;
  size_t at_ = 0;
};

class LittleEndianReader {
 public:
  explicit LittleEndianReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  uint8_t Byte() { return bytes_[at_++]; }
  uint16_t Word() {
    uint16_t low = Byte();
    return static_cast<uint16_t>(low | Byte() << 8);
  }
  uint32_t Long() {
    uint32_t low = Word();
    return low | static_cast<uint32_t>(Word()) << 16;
  }

 private:
  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
};

}  // namespace zz
