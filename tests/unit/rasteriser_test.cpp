// How the window paints video memory: 9 x 16 cells in the VGA colours, the ninth column, the blink
// bit with its half-block exception, the pointer and the cursor, and only what changed.
#include <gtest/gtest.h>

#include <array>
#include <bitset>
#include <functional>
#include <vector>

#include "hosts/display/glyphs.h"
#include "hosts/display/rasteriser.h"

namespace zz {
namespace {

// The 16 VGA text colours as the VGA shows them, written out here rather than taken from the
// rasteriser's own palette, so that a wrong entry there shows as a wrong pixel.
constexpr std::array<uint32_t, 16> VgaColours = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};
constexpr uint32_t Colour(int vga) { return 0xFF000000 | VgaColours[static_cast<size_t>(vga)]; }

class WindowRasteriser : public ::testing::Test {
 protected:
  WindowRasteriser() {
    for (int i = 0; i < ScreenColumns * ScreenRows; ++i) {
      cells_[static_cast<size_t>(2 * i)] = ' ';
      cells_[static_cast<size_t>(2 * i + 1)] = 0x07;
    }
    picture_.Cells = &cells_;
  }
  void Put(int column, int row, uint8_t character, uint8_t attribute) {
    cells_[static_cast<size_t>(VideoMemory::Offset(column, row))] = character;
    cells_[static_cast<size_t>(VideoMemory::Offset(column, row) + 1)] = attribute;
  }
  // The pixel at (x, y) of cell (column, row).
  uint32_t At(int column, int row, int x, int y) const {
    return rasteriser_.PixelAt((column - 1) * CellWidth + x, (row - 1) * CellHeight + y);
  }
  // Checks every pixel of a cell against the glyph of `code` in two colours, the ninth column as given.
  void ExpectGlyph(int column, int row, int code, int foreground, int background, bool ninthRepeats) {
    const Glyph& glyph = VgaGlyphs[static_cast<size_t>(code)];
    for (int y = 0; y < CellHeight; ++y) {
      for (int x = 0; x < CellWidth; ++x) {
        int bit = x < 8 ? x : (ninthRepeats ? 7 : -1);
        bool on = bit >= 0 && (glyph[static_cast<size_t>(y)] & (0x80 >> bit));
        ASSERT_EQ(At(column, row, x, y), Colour(on ? foreground : background))
            << "code " << code << " pixel " << x << "," << y;
      }
    }
  }

  std::array<uint8_t, ScreenBytes> cells_{};
  TextPicture picture_;
  TextRasteriser rasteriser_;
};

TEST_F(WindowRasteriser, CellsShowTheirGlyphInTheirColoursWithTheNinthColumnForLinesOnly) {
  struct Case {
    int Code;
    uint8_t Attribute;
    bool NinthRepeats;
  };
  const Case cases[] = {
      {'A', 0x1E, false},  {0x84, 0x4F, false}, {0xC4, 0x07, true}, {0xC9, 0x30, true}, {0xDF, 0x6A, true},
      {0xB3, 0x07, false}, {0xBF, 0x07, false}, {0xE0, 0x70, false}, {0xDA, 0x0E, true},
  };
  int column = 1;
  for (const Case& c : cases) Put(column++, 5, static_cast<uint8_t>(c.Code), c.Attribute);
  rasteriser_.Paint(picture_);
  column = 1;
  for (const Case& c : cases) ExpectGlyph(column++, 5, c.Code, c.Attribute & 0x0F, c.Attribute >> 4, c.NinthRepeats);
  ExpectGlyph(80, 25, ' ', 7, 0, false);
}

TEST_F(WindowRasteriser, EachOfTheSixteenColoursIsItsVgaValue) {
  // A full block in every foreground colour, over every background colour the attribute can hold.
  for (int vga = 0; vga < 16; ++vga) Put(vga + 1, 2, 0xDB, static_cast<uint8_t>(vga));
  for (int vga = 0; vga < 8; ++vga) Put(vga + 1, 3, ' ', static_cast<uint8_t>(vga << 4));
  rasteriser_.Paint(picture_);
  for (int vga = 0; vga < 16; ++vga) EXPECT_EQ(At(vga + 1, 2, 4, 8), Colour(vga)) << "foreground " << vga;
  for (int vga = 0; vga < 8; ++vga) EXPECT_EQ(At(vga + 1, 3, 4, 8), Colour(vga)) << "background " << vga;
}

TEST_F(WindowRasteriser, TheBlinkBitBlinksTheForegroundButGivesHalfBlocksABrightBackground) {
  Put(10, 3, 'X', 0x9E);   // yellow on blue, blinking
  Put(11, 3, 0xDF, 0xCA);  // light green over light red: two worms in one cell
  Put(12, 3, 0xDC, 0x8E);  // yellow under dark grey
  for (bool on : {true, false}) {
    picture_.BlinkOn = on;
    PaintResult result = rasteriser_.Paint(picture_);
    EXPECT_TRUE(result.Blinks);
    ExpectGlyph(10, 3, on ? 'X' : ' ', 14, 1, false);
    ExpectGlyph(11, 3, 0xDF, 10, 12, true);
    ExpectGlyph(12, 3, 0xDC, 14, 8, true);
  }
  Put(10, 3, 'X', 0x1E);
  EXPECT_FALSE(rasteriser_.Paint(picture_).Blinks);
}

TEST_F(WindowRasteriser, ThePointerInvertsItsCellAndTakesBlinkAndIntensity) {
  Put(40, 12, 'M', 0x9F);  // white on blue, blinking
  picture_.PointerCell = 11 * ScreenColumns + 39;
  picture_.BlinkOn = false;
  EXPECT_FALSE(rasteriser_.Paint(picture_).Blinks);
  ExpectGlyph(40, 12, 'M', 0, 6, false);
  picture_.PointerCell = -1;
  rasteriser_.Paint(picture_);
  ExpectGlyph(40, 12, ' ', 15, 1, false);
}

TEST_F(WindowRasteriser, TheCursorFillsTheLinesOfItsShapeAcrossTheWholeCell) {
  Put(5, 3, 'a', 0x1E);
  picture_.CursorShown = true;
  picture_.CursorColumn = 5;
  picture_.CursorRow = 3;
  rasteriser_.Paint(picture_);
  const Glyph& glyph = VgaGlyphs['a'];
  for (int y = 0; y < CellHeight; ++y)
    for (int x = 0; x < CellWidth; ++x) {
      bool on = y == 13 || y == 14 || (x < 8 && (glyph[static_cast<size_t>(y)] & (0x80 >> x)));
      ASSERT_EQ(At(5, 3, x, y), Colour(on ? 14 : 1)) << x << "," << y;
    }
  picture_.CursorShown = false;  // the off phase of its blink
  rasteriser_.Paint(picture_);
  ExpectGlyph(5, 3, 'a', 14, 1, false);
}

TEST(WindowCursorShape, TheBiosShapeStretchedToSixteenLines) {
  struct Case {
    uint8_t Start, End;
    int First, Last;
  };
  const Case cases[] = {{6, 7, 13, 14}, {0, 7, 1, 14}, {7, 7, 15, 15}, {12, 13, 15, 15}};
  for (const Case& c : cases) {
    CursorLines lines = CursorLinesOf(c.Start, c.End);
    EXPECT_EQ(lines.First, c.First) << int{c.Start} << "-" << int{c.End};
    EXPECT_EQ(lines.Last, c.Last) << int{c.Start} << "-" << int{c.End};
  }
}

// The picture lines of cell row `row` (from 1) on which the glyphs of `a` and `b` differ.
std::bitset<PictureHeight> LinesWhereGlyphsDiffer(int row, int a, int b) {
  std::bitset<PictureHeight> lines;
  for (int y = 0; y < CellHeight; ++y)
    if (VgaGlyphs[static_cast<size_t>(a)][static_cast<size_t>(y)] != VgaGlyphs[static_cast<size_t>(b)][static_cast<size_t>(y)])
      lines.set(static_cast<size_t>((row - 1) * CellHeight + y));
  return lines;
}

std::bitset<PictureHeight> LinesOfRow(int row) { return LinesWhereGlyphsDiffer(row, ' ', 0xDB); }

TEST_F(WindowRasteriser, OnlyThePixelLinesThatChangedAreReported) {
  EXPECT_EQ(rasteriser_.Paint(picture_).Lines, std::bitset<PictureHeight>().set());
  EXPECT_FALSE(rasteriser_.Paint(picture_).Changed());
  Put(3, 10, '#', 0x07);
  Put(70, 12, '_', 0x07);
  EXPECT_EQ(rasteriser_.Paint(picture_).Lines, LinesWhereGlyphsDiffer(10, ' ', '#') | LinesWhereGlyphsDiffer(12, ' ', '_'));
  Put(3, 10, 'H', 0x07);
  Put(4, 10, 'T', 0x07);
  EXPECT_EQ(rasteriser_.Paint(picture_).Lines, LinesWhereGlyphsDiffer(10, '#', 'H') | LinesWhereGlyphsDiffer(10, ' ', 'T'));
  Put(3, 10, 'H', 0x0F);  // brighter ink: the lines it has ink on
  EXPECT_EQ(rasteriser_.Paint(picture_).Lines, LinesWhereGlyphsDiffer(10, ' ', 'H'));
  Put(3, 10, 'H', 0x1F);  // a blue background: every line of the cell
  EXPECT_EQ(rasteriser_.Paint(picture_).Lines, LinesOfRow(10));
  picture_.PointerCell = 0;
  EXPECT_EQ(rasteriser_.Paint(picture_).Lines, LinesOfRow(1));
}

// Painted picture after picture, the rasteriser passes over what cannot have changed: after each
// change it shows what a rasteriser painting the picture afresh shows, and reports every line that
// came out different.
TEST_F(WindowRasteriser, PaintedOneChangeAfterAnotherItShowsWhatAFreshPaintShows) {
  for (int column = 1; column <= 30; ++column) Put(column, 4, static_cast<uint8_t>('A' + column % 26), 0x9E);
  Put(50, 20, 'w', 0x2F);
  struct Step {
    const char* What;
    std::function<void()> Change;
  };
  const Step steps[] = {
      {"the blink phase turns", [this] { picture_.BlinkOn = false; }},
      {"a letter changes beside the blinking ones", [this] { Put(40, 4, 'Q', 0x07); }},
      {"the blink phase turns back", [this] { picture_.BlinkOn = true; }},
      {"the pointer comes onto a row", [this] { picture_.PointerCell = 19 * ScreenColumns + 49; }},
      {"the pointer moves to another row", [this] { picture_.PointerCell = 3 * ScreenColumns + 5; }},
      {"the blink phase turns under the pointer", [this] { picture_.BlinkOn = false; }},
      {"the pointer goes", [this] { picture_.PointerCell = -1; }},
      {"the cursor shows", [this] {
         picture_.CursorShown = true;
         picture_.CursorColumn = 50;
         picture_.CursorRow = 20;
       }},
      {"the cursor changes its shape", [this] { picture_.CursorStart = 0; }},
      {"the cursor moves to another row", [this] { picture_.CursorRow = 21; }},
      {"the cursor hides", [this] { picture_.CursorShown = false; }},
      {"a row stops blinking", [this] {
         for (int column = 1; column <= 30; ++column) Put(column, 4, 'x', 0x1E);
       }},
      {"the blink phase turns over nothing blinking", [this] { picture_.BlinkOn = true; }},
      {"the last cell changes", [this] { Put(80, 25, 0xDB, 0x4C); }},
  };
  rasteriser_.Paint(picture_);
  for (const Step& step : steps) {
    const std::vector<uint32_t> before = rasteriser_.Pixels();
    step.Change();
    const PaintResult painted = rasteriser_.Paint(picture_);
    TextRasteriser fresh;
    const PaintResult freshly = fresh.Paint(picture_);
    EXPECT_EQ(painted.Blinks, freshly.Blinks) << step.What;
    for (int y = 0; y < PictureHeight; ++y)
      for (int x = 0; x < PictureWidth; ++x) {
        ASSERT_EQ(rasteriser_.PixelAt(x, y), fresh.PixelAt(x, y)) << step.What << ": pixel " << x << "," << y;
        if (rasteriser_.PixelAt(x, y) != before[static_cast<size_t>(y * PictureWidth + x)]) {
          ASSERT_TRUE(painted.Lines[static_cast<size_t>(y)]) << step.What << ": line " << y;
        }
      }
  }
}

}  // namespace
}  // namespace zz
