#include "hosts/display/rasteriser.h"

#include <algorithm>

#include "hosts/display/shown_cell.h"
#include "hosts/display/glyphs.h"

namespace zz {

namespace {

constexpr uint32_t Opaque = 0xFF000000;

// The line-drawing codes carry their eighth column on into the ninth, so that lines join.
bool ExtendsRight(uint8_t character) { return character >= 0xC0 && character <= 0xDF; }

// Everything that decides a cell's pixels, in one number: character, attribute, cursor lines.
uint32_t CellKey(uint8_t character, uint8_t attribute, CursorLines cursor, bool cursorHere) {
  uint32_t key = character | static_cast<uint32_t>(attribute) << 8;
  if (cursorHere) key |= 1u << 16 | static_cast<uint32_t>(cursor.First) << 17 | static_cast<uint32_t>(cursor.Last) << 22;
  return key;
}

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
  for (int i = 0; i < ScreenColumns * ScreenRows; ++i) {
    ShownCell cell = CellShown(bytes[static_cast<size_t>(2 * i)], bytes[static_cast<size_t>(2 * i + 1)],
                               i == picture.PointerCell, picture.BlinkOn);
    result.Blinks = result.Blinks || cell.Blinks;
    uint32_t key = CellKey(cell.Character, cell.Attribute, cursor, i == cursorCell);
    if (!fresh_ && shown_[static_cast<size_t>(i)] == key) continue;
    shown_[static_cast<size_t>(i)] = key;
    uint16_t lines = PaintCell(i, cell.Character, cell.Attribute, cursor, i == cursorCell);
    int top = i / ScreenColumns * CellHeight;
    for (int line = 0; line < CellHeight; ++line)
      if (lines >> line & 1u) result.Lines.set(static_cast<size_t>(top + line));
  }
  if (fresh_) result.Lines.set();
  fresh_ = false;
  return result;
}

uint16_t TextRasteriser::PaintCell(int index, uint8_t character, uint8_t attribute, CursorLines cursor,
                                   bool cursorHere) {
  uint32_t foreground = Opaque | VgaPalette[attribute & 0x0F];
  uint32_t background = Opaque | VgaPalette[(attribute >> 4) & 0x0F];
  const Glyph& glyph = VgaGlyphs[character];
  int left = index % ScreenColumns * CellWidth;
  int top = index / ScreenColumns * CellHeight;
  uint16_t changed = 0;
  for (int line = 0; line < CellHeight; ++line) {
    uint32_t* out = &pixels_[static_cast<size_t>((top + line) * PictureWidth + left)];
    bool underCursor = cursorHere && line >= cursor.First && line <= cursor.Last;
    unsigned bits = glyph[static_cast<size_t>(line)];
    if (underCursor) bits = 0xFF;
    uint32_t differs = 0;  // a bit of some pixel that is no longer what it was
    auto put = [&](int column, bool on) {
      uint32_t colour = on ? foreground : background;
      differs |= out[column] ^ colour;
      out[column] = colour;
    };
    for (int column = 0; column < 8; ++column) put(column, bits & (0x80u >> column));
    put(8, underCursor || (ExtendsRight(character) && (bits & 1u)));
    if (differs) changed = static_cast<uint16_t>(changed | 1u << line);
  }
  return changed;
}

}  // namespace zz
