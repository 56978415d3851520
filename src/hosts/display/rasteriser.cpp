/*
 * Turns character and attribute bytes into pixels, doing as little as it can between pictures.
 * Paint passes over rows that cannot differ, packs what each remaining cell shows into a key, and
 * has PaintCell redraw the cells whose key changed. This rests on one invariant: a cell's pixels
 * are what its stored key shows, so pixels and key must change together. Changed lines are
 * collected per cell and reported for the whole picture.
 */
#include "hosts/display/rasteriser.h"

#include <algorithm>
#include <cstring>

#include "hosts/display/shown_cell.h"
#include "hosts/display/glyphs.h"

namespace zz {

namespace {

constexpr uint32_t Opaque = 0xFF000000;

// The line-drawing codes carry their eighth column on into the ninth, so that lines join.
bool ExtendsRight(uint8_t character) { return character >= 0xC0 && character <= 0xDF; }

// Everything that decides a cell's pixels, in one number: character, attribute, cursor lines.
uint32_t CellKey(uint8_t character, uint8_t attribute, CursorLines cursor, bool cursorHere) {
  // Character in bits 0 to 7, attribute in 8 to 15, cursor flag in 16, its first line from 17 and
  // last from 22. The cursor's shape enters only the key of its own cell, so a new shape repaints
  // no other.
  uint32_t key = character | static_cast<uint32_t>(attribute) << 8;
  if (cursorHere) key |= 1u << 16 | static_cast<uint32_t>(cursor.First) << 17 | static_cast<uint32_t>(cursor.Last) << 22;
  return key;
}

// What a cell's key shows: its two colours and, line by line, which of its nine columns show the
// foreground.
class CellLook {
 public:
  explicit CellLook(uint32_t key)
      : Background(Opaque | VgaPalette[key >> 12 & 0x0F]),
        Foreground(Opaque | VgaPalette[key >> 8 & 0x0F]),
        character_(static_cast<uint8_t>(key)),
        cursorHere_((key >> 16 & 1u) != 0),
        cursor_{static_cast<int>(key >> 17 & 0x1F), static_cast<int>(key >> 22 & 0x1F)} {}

  // The columns of line `line` in the foreground, the leftmost on bit 8; none where both colours are one.
  unsigned Columns(int line) const {
    if (Foreground == Background) return 0;
    if (cursorHere_ && line >= cursor_.First && line <= cursor_.Last) return 0x1FF;
    unsigned bits = VgaGlyphs[character_][static_cast<size_t>(line)];
    return bits << 1 | (ExtendsRight(character_) ? bits & 1u : 0u);
  }

  const uint32_t Background;
  const uint32_t Foreground;

 private:
  uint8_t character_;
  bool cursorHere_;
  CursorLines cursor_;
};

}  // namespace

CursorLines CursorLinesOf(uint8_t start, uint8_t end) {
  int first = std::min(2 * (start & 0x1F) + 1, CellHeight - 1);
  int last = std::min(2 * (end & 0x1F), CellHeight - 1);
  return {first, std::max(first, last)};
}

TextRasteriser::TextRasteriser() : pixels_(static_cast<size_t>(PictureWidth * PictureHeight), Opaque) {}

PaintResult TextRasteriser::Paint(const TextPicture& picture) {
  PaintResult result;
  CursorLines cursor = CursorLinesOf(picture.CursorStart, picture.CursorEnd);
  int cursorCell = picture.CursorShown ? (picture.CursorRow - 1) * ScreenColumns + picture.CursorColumn - 1 : -1;
  const auto& bytes = *picture.Cells;
  for (int row = 0; row < ScreenRows; ++row) {
    if (!RowMayDiffer(row, picture, cursorCell)) continue;
    bool blinks = false;
    for (int i = row * ScreenColumns; i < (row + 1) * ScreenColumns; ++i) {
      ShownCell cell = CellShown(bytes[static_cast<size_t>(2 * i)], bytes[static_cast<size_t>(2 * i + 1)],
                                 i == picture.PointerCell, picture.BlinkOn);
      // Gathered before the key test, since a blinking cell counts even when it needs no painting.
      // A skipped row keeps its earlier flag.
      blinks = blinks || cell.Blinks;
      uint32_t key = CellKey(cell.Character, cell.Attribute, cursor, i == cursorCell);
      uint32_t& shown = shown_[static_cast<size_t>(i)];
      if (shown == key) continue;
      uint16_t lines = PaintCell(i, shown, key);
      shown = key;
      for (int line = 0; line < CellHeight; ++line)
        if (lines >> line & 1u) result.Lines.set(static_cast<size_t>(row * CellHeight + line));
    }
    rowBlinks_[static_cast<size_t>(row)] = blinks;
  }
  result.Blinks = rowBlinks_.any();
  // Nothing has been reported before the first Paint, so even lines that stayed black must count
  // as changed.
  if (fresh_) result.Lines.set();
  fresh_ = false;
  shownBytes_ = bytes;
  shownBlinkOn_ = picture.BlinkOn;
  shownPointerCell_ = picture.PointerCell;
  shownCursorCell_ = cursorCell;
  return result;
}

bool TextRasteriser::RowMayDiffer(int row, const TextPicture& picture, int cursorCell) const {
  // In C++ -1 / 80 is 0, so without the sign test an absent pointer or cursor would match row 0.
  auto onRow = [row](int cell) { return cell >= 0 && cell / ScreenColumns == row; };
  if (onRow(picture.PointerCell) || onRow(shownPointerCell_) || onRow(cursorCell) || onRow(shownCursorCell_))
    return true;
  if (rowBlinks_[static_cast<size_t>(row)] && picture.BlinkOn != shownBlinkOn_) return true;
  const size_t first = static_cast<size_t>(row) * ScreenColumns * 2;
  return !std::equal(shownBytes_.begin() + first, shownBytes_.begin() + first + ScreenColumns * 2,
                     picture.Cells->begin() + first);
}

uint16_t TextRasteriser::PaintCell(int index, uint32_t before, uint32_t after) {
  const CellLook was(before);
  const CellLook look(after);
  const bool sameColours = was.Foreground == look.Foreground && was.Background == look.Background;
  // Two neighbouring pixels at once, the left one first in memory, by the bits of their two columns.
  const uint64_t foreground = look.Foreground;
  const uint64_t background = look.Background;
  // The index has the left column in bit 1 and the right in bit 0. The left pixel sits in the low
  // half, which comes first in memory on a little-endian machine.
  const std::array<uint64_t, 4> pairs = {background | background << 32, background | foreground << 32,
                                         foreground | background << 32, foreground | foreground << 32};
  const int left = index % ScreenColumns * CellWidth;
  const int top = index / ScreenColumns * CellHeight;
  uint16_t changed = 0;
  for (int line = 0; line < CellHeight; ++line) {
    const unsigned columns = look.Columns(line);
    if (sameColours && columns == was.Columns(line)) continue;
    uint32_t* out = &pixels_[static_cast<size_t>((top + line) * PictureWidth + left)];
    uint64_t differs = 0;  // a bit of some pixel that is no longer what it was
    for (int pair = 0; pair < 4; ++pair) {
      // Pair 0 takes bits 8 and 7, pair 3 bits 2 and 1; bit 0 is left for the ninth pixel.
      uint64_t shown = pairs[columns >> (7 - 2 * pair) & 3u];
      uint64_t old = 0;
      // Cells are nine pixels wide, so a pair may start off an 8-byte boundary; memcpy allows
      // that.
      std::memcpy(&old, out + 2 * pair, sizeof old);
      differs |= old ^ shown;
      std::memcpy(out + 2 * pair, &shown, sizeof shown);
    }
    const uint32_t ninth = columns & 1u ? look.Foreground : look.Background;
    differs |= out[8] ^ ninth;
    out[8] = ninth;
    // A line can be rewritten yet come out the same, as when only the foreground of a blank
    // changes; it is not reported.
    if (differs != 0) changed = static_cast<uint16_t>(changed | 1u << line);
  }
  return changed;
}

}  // namespace zz
