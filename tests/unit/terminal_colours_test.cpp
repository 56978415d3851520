// How the terminal host shows the sixteen VGA colours on terminals with 256, 16, 8 or no colours.
#include <gtest/gtest.h>

#include <set>

#include "hosts/terminal/terminal_colours.h"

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

// Every attribute gets a pair of its own colours, pair 0 is light grey on black, and no pair number
// reaches past what the depth asks the terminal for.
TEST(TerminalColours, EveryAttributeHasAPairShowingItsColours) {
  for (ColourDepth depth : {ColourDepth::Full, ColourDepth::Sixteen, ColourDepth::Eight}) {
    std::set<int> pairs;
    for (int attribute = 0; attribute < 256; ++attribute) {
      CellLook look = LookOf(depth, static_cast<uint8_t>(attribute));
      int foreground = attribute & 15;
      // The top bit brightens the background where the terminal has bright backgrounds.
      int background = (attribute >> 4) & (depth == ColourDepth::Eight ? 7 : 15);
      ASSERT_GE(look.Pair, 0);
      ASSERT_LT(look.Pair, PairsNeeded(depth));
      PairColours colours = ColoursOfPair(depth, look.Pair);
      if (depth == ColourDepth::Eight) {
        EXPECT_EQ(colours.Foreground, foreground & 7) << attribute;
        EXPECT_EQ(look.Bold, foreground >= 8) << attribute;
      } else {
        EXPECT_EQ(colours.Foreground, foreground) << attribute;
        EXPECT_FALSE(look.Bold) << attribute;
      }
      EXPECT_EQ(colours.Background, background) << attribute;
      pairs.insert(look.Pair);
    }
    EXPECT_EQ(static_cast<int>(pairs.size()), PairsNeeded(depth));
    EXPECT_EQ(LookOf(depth, 0x07).Pair, 0);
  }
}

TEST(TerminalColours, WithoutColoursBrightIsBoldAndABackgroundIsReverse) {
  EXPECT_TRUE(LookOf(ColourDepth::Mono, 0x0F).Bold);
  EXPECT_FALSE(LookOf(ColourDepth::Mono, 0x07).Bold);
  EXPECT_TRUE(LookOf(ColourDepth::Mono, 0x70).Reverse);
  EXPECT_FALSE(LookOf(ColourDepth::Mono, 0x07).Reverse);
}

}  // namespace
}  // namespace zz

namespace zz {
namespace {

// A blank or a full block shows one colour, and is drawn in the pair before it where that shows it.
TEST(TerminalColours, OneColourCellsTakeThePairBeforeThemWhereItShowsTheirColour) {
  constexpr ColourDepth full = ColourDepth::Full;
  auto pairOf = [](uint8_t attribute) { return LookOf(full, attribute).Pair; };
  const short yellowOnMagenta = pairOf(0x5E);
  struct Case {
    const char* What;
    short LastPair;
    uint8_t Character, Attribute;
    DrawnCell Drawn;
  };
  const Case cases[] = {
      {"a blank on magenta after yellow on magenta", yellowOnMagenta, ' ', 0x50, {' ', yellowOnMagenta}},
      {"a magenta full block after yellow on magenta: a blank", yellowOnMagenta, 219, 0x55, {' ', yellowOnMagenta}},
      {"a yellow full block after yellow on magenta", yellowOnMagenta, 219, 0x0E, {219, yellowOnMagenta}},
      {"a blank yellow on yellow after yellow on magenta: a full block", yellowOnMagenta, ' ', 0xEE,
       {219, yellowOnMagenta}},
      {"a blank black on yellow after yellow on magenta: kept, its text means a blank", yellowOnMagenta, ' ', 0xE0,
       {' ', pairOf(0xE0)}},
      {"a black full block on grey after black on grey: kept", pairOf(0x70), 219, 0x70, {219, pairOf(0x70)}},
      {"a blank on red: no pair shows red", yellowOnMagenta, ' ', 0x40, {' ', pairOf(0x40)}},
      {"a half block keeps its pair", yellowOnMagenta, 220, 0x5E, {220, yellowOnMagenta}},
      {"a letter keeps its pair", yellowOnMagenta, 'A', 0x05, {'A', pairOf(0x05)}},
      {"the first cell of a picture", -1, ' ', 0x05, {' ', pairOf(0x05)}},
  };
  for (const Case& c : cases) {
    DrawnCell drawn = OneColourCell(full, c.LastPair, c.Character, LookOf(full, c.Attribute));
    EXPECT_EQ(drawn.Character, c.Drawn.Character) << c.What;
    EXPECT_EQ(drawn.Pair, c.Drawn.Pair) << c.What;
  }
  // With eight colours a bright foreground is bold, which a pair alone does not carry.
  EXPECT_EQ(OneColourCell(ColourDepth::Eight, 0, 219, LookOf(ColourDepth::Eight, 0x0F)).Pair,
            LookOf(ColourDepth::Eight, 0x0F).Pair);
}

}  // namespace
}  // namespace zz
