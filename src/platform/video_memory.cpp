#include "platform/video_memory.h"

namespace zz {

// A freshly switched-on text screen: blanks in light grey on black.
VideoMemory::VideoMemory() {
  for (int i = 0; i < ScreenBytes; i += 2) {
    bytes_[i] = ' ';
    bytes_[i + 1] = 0x07;
  }
}

void VideoMemory::StoreWord(int offset, uint16_t value) {
  bytes_[offset] = static_cast<uint8_t>(value & 0xFF);
  bytes_[offset + 1] = static_cast<uint8_t>(value >> 8);
  ++changes_;
}

void VideoMemory::Store(int column, int row, uint8_t character, uint8_t attribute) {
  StoreWord(Offset(column, row), static_cast<uint16_t>(character | (attribute << 8)));
}

void VideoMemory::CopyFrom(const std::array<uint8_t, ScreenBytes>& source) {
  bytes_ = source;
  ++changes_;
}

}  // namespace zz
