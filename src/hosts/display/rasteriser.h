// Paints the text screen as the VGA shows it in its 720 x 400 text mode: 9 x 16 pixel cells, the
// 16 palette colours, the blink bit, the hardware cursor and the mouse driver's pointer.
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/video_memory.h"

namespace zz {

inline constexpr int CellWidth = 9;
inline constexpr int CellHeight = 16;
inline constexpr int PictureWidth = ScreenColumns * CellWidth;  // 720
inline constexpr int PictureHeight = ScreenRows * CellHeight;   // 400

// The VGA palette of the text mode, 0xRRGGBB, colours 0 to 15.
inline constexpr std::array<uint32_t, 16> VgaPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// One picture as it is to be shown.
struct TextPicture {
  const std::array<uint8_t, ScreenBytes>* Cells = nullptr;  // video memory: character, attribute
  int PointerCell = -1;    // 0 .. 1999 where the mouse driver shows its pointer, -1 for none
  bool CursorShown = false;  // the hardware cursor is on and in its visible blink phase
  int CursorColumn = 1;
  int CursorRow = 1;
  uint8_t CursorStart = 6;  // the cursor's first and last line as the BIOS was given them
  uint8_t CursorEnd = 7;
  bool BlinkOn = true;  // the phase in which blinking characters are seen
};

// The pixel lines of a cell the cursor covers: the BIOS takes the shape in the lines of an 8-line
// cell and stretches it to the 16 lines of the VGA's (6 and 7, the normal underline, become 13 and 14).
struct CursorLines {
  int First = 13;
  int Last = 14;
};
CursorLines CursorLinesOf(uint8_t start, uint8_t end);

// What a Paint changed.
struct PaintResult {
  bool Blinks = false;              // some cell of the picture blinks
  std::bitset<PictureHeight> Lines;  // bit y: some pixel of picture line y (counted from 0) changed
  bool Changed() const { return Lines.any(); }
};

// Keeps the picture in 0xAARRGGBB pixels, row after row, and repaints only the cells that change;
// of those, it tells the pixel lines that came out different (the ticker's letters leave the lines
// above and below them as they were). A row whose bytes, blink phase, pointer and cursor stayed is
// not looked at again.
class TextRasteriser {
 public:
  TextRasteriser();

  PaintResult Paint(const TextPicture& picture);
  const std::vector<uint32_t>& Pixels() const { return pixels_; }
  uint32_t PixelAt(int x, int y) const { return pixels_[static_cast<size_t>(y * PictureWidth + x)]; }

 private:
  // Whether cell row `row` (from 0) may show anything else than it did: its bytes changed, its
  // blinking cells turned phase, or the pointer or the cursor is or was on it.
  bool RowMayDiffer(int row, const TextPicture& picture, int cursorCell) const;
  // Paints cell `index` as key `after` shows it over what key `before` showed; returns bit l for each
  // line l of the cell whose pixels changed.
  uint16_t PaintCell(int index, uint32_t before, uint32_t after);

  // Each cell's pixels are what its key shows: at the start, key 0 (black on black) on black pixels.
  std::vector<uint32_t> pixels_;
  std::array<uint32_t, ScreenColumns * ScreenRows> shown_{};  // what each cell shows, packed
  bool fresh_ = true;  // the next Paint reports every line
  // What the last Paint was given, to pass over the rows that cannot have changed.
  std::array<uint8_t, ScreenBytes> shownBytes_{};
  std::bitset<ScreenRows> rowBlinks_;  // the row has a blinking cell
  bool shownBlinkOn_ = true;
  int shownPointerCell_ = -1;
  int shownCursorCell_ = -1;
};

}  // namespace zz
