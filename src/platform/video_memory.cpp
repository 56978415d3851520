/*
 * Keeps the text screen's bytes with one running change counter. Stores and block copies stamp the
 * rows they alter with its value, and RowsChangedSince compares those stamps with a caller's
 * earlier count.
 */
#include "platform/video_memory.h"

#include <algorithm>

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
  // A row takes 160 bytes, so offset 170 gives index 1, the second row.
  rowChanges_[static_cast<size_t>(offset / (ScreenColumns * 2))] = ++changes_;
}

void VideoMemory::Store(int column, int row, uint8_t character, uint8_t attribute) {
  StoreWord(Offset(column, row), static_cast<uint16_t>(character | (attribute << 8)));
}

void VideoMemory::CopyFrom(const std::array<uint8_t, ScreenBytes>& source) {
  ++changes_;
  constexpr size_t rowBytes = ScreenColumns * 2;
  for (size_t row = 0; row < rowChanges_.size(); ++row) {
    // Compared before bytes_ is overwritten below, or no difference would be left to find; equal
    // rows keep their older stamp.
    if (!std::equal(source.begin() + row * rowBytes, source.begin() + (row + 1) * rowBytes, bytes_.begin() + row * rowBytes))
      rowChanges_[row] = changes_;
  }
  bytes_ = source;
}

ScreenRowSet VideoMemory::RowsChangedSince(uint64_t changes) const {
  ScreenRowSet rows;
  if (changes > changes_) return rows.set();
  for (size_t row = 0; row < rowChanges_.size(); ++row) rows[row] = rowChanges_[row] > changes;
  return rows;
}

}  // namespace zz
