// Text video memory of the emulated adapter: 80 x 25 cells of character and attribute.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>

namespace zz {

inline constexpr int ScreenColumns = 80;
inline constexpr int ScreenRows = 25;
inline constexpr int ScreenBytes = ScreenColumns * ScreenRows * 2;

// A set of the screen's rows: bit 0 is row 1.
using ScreenRowSet = std::bitset<ScreenRows>;

// Bytes exactly as the adapter holds them: character, then attribute, row after row. Every store
// bumps a change counter so that a host knows when the picture needs showing again, and notes the
// count in the row it stored to, so that a host need only look at the rows stored to since.
class VideoMemory {
 public:
  VideoMemory();

  // Cells are counted from 1, as on screen.
  static int Offset(int column, int row) { return (row - 1) * ScreenColumns * 2 + (column - 1) * 2; }

  uint8_t Char(int column, int row) const { return bytes_[Offset(column, row)]; }
  uint8_t Attr(int column, int row) const { return bytes_[Offset(column, row) + 1]; }

  // One 16-bit store: low byte the character, high byte the attribute.
  void StoreWord(int offset, uint16_t value);
  void Store(int column, int row, uint8_t character, uint8_t attribute);

  // Whole-screen block copies (the dialogs' screen save and restore); a copy tells the rows it
  // changed as stored to.
  void CopyTo(std::array<uint8_t, ScreenBytes>& target) const { target = bytes_; }
  void CopyFrom(const std::array<uint8_t, ScreenBytes>& source);

  const std::array<uint8_t, ScreenBytes>& Bytes() const { return bytes_; }
  uint64_t ChangeCount() const { return changes_; }
  // The rows stored to since the change count stood at `changes` (every row for a count this memory
  // never had).
  ScreenRowSet RowsChangedSince(uint64_t changes) const;

 private:
  std::array<uint8_t, ScreenBytes> bytes_{};
  uint64_t changes_ = 0;
  std::array<uint64_t, ScreenRows> rowChanges_{};  // per row, the change count of its last store
};

}  // namespace zz
