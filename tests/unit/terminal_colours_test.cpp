// How the terminal host shows the sixteen VGA colours on terminals with 256, 16, 8 or no colours.
#include <gtest/gtest.h>

#include <ostream>

#include "hosts/terminal/terminal_colours.h"
#include "support/named_case.h"

namespace zz {
namespace {

TEST(TerminalColours, TheRichestDepthTheTerminalAllows) {
  struct Case {
    int Colours;
    int Pairs;
    ColourDepth Depth;
  };
  const Case cases[] = {
      {256, 65536, ColourDepth::Full}, {256, 256, ColourDepth::Full},  {256, 128, ColourDepth::Eight},
      {16, 256, ColourDepth::Sixteen}, {8, 64, ColourDepth::Eight},    {8, 63, ColourDepth::Mono},
      {0, 0, ColourDepth::Mono},
  };
  for (const Case& c : cases) EXPECT_EQ(DepthFor(c.Colours, c.Pairs), c.Depth) << c.Colours << "/" << c.Pairs;
}

TEST(TerminalColours, FullUsesTheFixedXtermEntriesNearestTheVgaColours) {
  const int expected[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};
  for (int vga = 0; vga < 16; ++vga) EXPECT_EQ(TerminalColour(ColourDepth::Full, vga), expected[vga]) << vga;
}

TEST(TerminalColours, AnsiColoursSwapBlueAndRed) {
  EXPECT_EQ(TerminalColour(ColourDepth::Sixteen, 1), 4);   // blue
  EXPECT_EQ(TerminalColour(ColourDepth::Sixteen, 4), 1);   // red
  EXPECT_EQ(TerminalColour(ColourDepth::Sixteen, 6), 3);   // brown as dark yellow
  EXPECT_EQ(TerminalColour(ColourDepth::Sixteen, 12), 9);  // light red
  EXPECT_EQ(TerminalColour(ColourDepth::Eight, 12), 1);    // light red: red, made bright by bold
}

// Every row of both ANSI tables: the VGA's blue, cyan, red and brown sit where ANSI has red, yellow,
// blue and cyan, and with eight colours the bright ones fall on their dark halves.
TEST(TerminalColours, EveryVgaColourHasItsAnsiColour) {
  const int sixteen[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  const int eight[16] = {0, 4, 2, 6, 1, 5, 3, 7, 0, 4, 2, 6, 1, 5, 3, 7};
  for (int vga = 0; vga < 16; ++vga) {
    EXPECT_EQ(TerminalColour(ColourDepth::Sixteen, vga), sixteen[vga]) << vga;
    EXPECT_EQ(TerminalColour(ColourDepth::Eight, vga), eight[vga]) << vga;
  }
}

// Every attribute's text shows its own colours: on eight colours the bright half as bold.
TEST(TerminalColours, EveryAttributeShowsItsColours) {
  for (ColourDepth depth : {ColourDepth::Full, ColourDepth::Sixteen, ColourDepth::Eight}) {
    for (int attribute = 0; attribute < 256; ++attribute) {
      TerminalCell cell = CellOnTerminal(depth, 'A', static_cast<uint8_t>(attribute));
      int foreground = attribute & 15;
      // The top bit brightens the background where the terminal has bright backgrounds.
      int background = (attribute >> 4) & (depth == ColourDepth::Eight ? 7 : 15);
      bool eight = depth == ColourDepth::Eight;
      EXPECT_EQ(cell.Glyph, U'A');
      EXPECT_EQ(cell.Look.Foreground, TerminalColour(depth, eight ? foreground & 7 : foreground)) << attribute;
      EXPECT_EQ(cell.Look.Background, TerminalColour(depth, background)) << attribute;
      EXPECT_EQ(cell.Look.Bold, eight && foreground >= 8) << attribute;
      EXPECT_FALSE(cell.Look.Reverse) << attribute;
    }
  }
}

TEST(TerminalColours, WithoutColoursBrightIsBoldAndABackgroundIsReverse) {
  EXPECT_TRUE(CellOnTerminal(ColourDepth::Mono, 'A', 0x0F).Look.Bold);
  EXPECT_FALSE(CellOnTerminal(ColourDepth::Mono, 'A', 0x07).Look.Bold);
  EXPECT_TRUE(CellOnTerminal(ColourDepth::Mono, 'A', 0x70).Look.Reverse);
  EXPECT_FALSE(CellOnTerminal(ColourDepth::Mono, 'A', 0x07).Look.Reverse);
}

struct CellCase {
  const char* Name;
  ColourDepth Depth;
  uint8_t Character;
  uint8_t Attribute;
  int Field;
  TerminalCell Sent;
};

void PrintTo(const CellCase& c, std::ostream* os) { *os << c.Name; }

constexpr int16_t Full(int vga) { return static_cast<int16_t>(vga == 7 ? 248 : vga == 2 ? 34 : vga == 5 ? 127 : -2); }

// A cell that shows one colour is a blank in that colour, whatever its glyph: a font's block may
// leave lines of the background between the rows.
const CellCase OneColourCases[] = {
    {"FullBlockGreyOnGreen", ColourDepth::Full, 219, 0x27, 0, BlankIn({-1, Full(7), false, false})},
    {"BlankOnGreen", ColourDepth::Full, ' ', 0x27, 0, BlankIn({-1, Full(2), false, false})},
    {"HalfBlocksOfOneColour", ColourDepth::Full, 220, 0x55, 0, BlankIn({-1, Full(5), false, false})},
    {"HalfBlockOfTwoColours", ColourDepth::Full, 223, 0x52, 0, {U'▀', {Full(2), Full(5), false, false}, false}},
    {"EightColoursBrownBlock", ColourDepth::Eight, 219, 0x06, 0, BlankIn({-1, 3, false, false})},
    {"EightColoursBrightBlockStaysBold", ColourDepth::Eight, 219, 0x0E, 0, {U'█', {3, 0, true, false}, false}},
    {"SixteenColoursBrightBlock", ColourDepth::Sixteen, 219, 0x0E, 0, BlankIn({-1, 11, false, false})},
};

class OneColourCells : public ::testing::TestWithParam<CellCase> {};

TEST_P(OneColourCells, AreSentAsBlanks) {
  const CellCase& c = GetParam();
  EXPECT_EQ(CellOnTerminal(c.Depth, c.Character, c.Attribute, c.Field), c.Sent);
}

INSTANTIATE_TEST_SUITE_P(Table, OneColourCells, ::testing::ValuesIn(OneColourCases), test::CaseName<CellCase>);

// Without colours a block's halves are lit or dark against the field: the worm's half lit on the dark
// field, an erased cell dark again, the border lit whole, the black status line dark.
constexpr TerminalCell Dark = BlankIn({});
constexpr TerminalCell LitWhole = BlankIn({-1, -1, false, true});
const CellCase MonoCases[] = {
    {"ErasedCellIsTheField", ColourDepth::Mono, 219, 0x55, 5, Dark},
    {"FieldBlank", ColourDepth::Mono, ' ', 0x57, 5, Dark},
    {"WormLowerHalf", ColourDepth::Mono, 220, 0x5E, 5, {U'▄', {-1, -1, true, false}, false}},
    {"WormUpperHalfInRed", ColourDepth::Mono, 223, 0x54, 5, {U'▀', {-1, -1, false, false}, false}},
    {"WormWhole", ColourDepth::Mono, 219, 0x5E, 5, LitWhole},
    {"BorderBlank", ColourDepth::Mono, ' ', 0x47, 5, LitWhole},
    {"StatusLineBlank", ColourDepth::Mono, ' ', 0x07, 5, Dark},
    {"TwoWormsInOneCell", ColourDepth::Mono, 220, 0xBE, 5, LitWhole},
    {"WormOverAnObstacle", ColourDepth::Mono, 223, 0x9E, 5, LitWhole},
    {"BlackWormOnTheField", ColourDepth::Mono, 220, 0x50, 5, {U'▄', {-1, -1, false, false}, false}},
    {"MenuBannerBlock", ColourDepth::Mono, 219, 0x0C, 0, LitWhole},
    {"MenuBlack", ColourDepth::Mono, 219, 0x00, 0, Dark},
};

class MonoCells : public ::testing::TestWithParam<CellCase> {};

TEST_P(MonoCells, AreLitAgainstTheField) {
  const CellCase& c = GetParam();
  EXPECT_EQ(CellOnTerminal(c.Depth, c.Character, c.Attribute, c.Field), c.Sent);
}

INSTANTIATE_TEST_SUITE_P(Table, MonoCells, ::testing::ValuesIn(MonoCases), test::CaseName<CellCase>);

}  // namespace
}  // namespace zz
