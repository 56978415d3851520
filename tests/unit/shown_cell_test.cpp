// What a cell of the emulated screen shows: the blink bit, the half blocks that never blink, the
// mouse pointer; and the colours the terminal then gets for it.
#include <gtest/gtest.h>

#include "hosts/display/shown_cell.h"
#include "hosts/terminal/terminal_colours.h"

namespace zz {
namespace {

struct CellCase {
  const char* What;
  uint8_t Character, Attribute;
  bool UnderPointer, BlinkOn;
  ShownCell Shown;
};

const CellCase CellCases[] = {
    {"plain text", 'A', 0x1E, false, true, {'A', 0x1E, false}},
    {"plain text outside the blink phase", 'A', 0x1E, false, false, {'A', 0x1E, false}},
    {"blinking text, seen", 'P', 0x8F, false, true, {'P', 0x0F, true}},
    {"blinking text, blanked", 'P', 0x8F, false, false, {' ', 0x0F, true}},
    {"lower half block with the top bit: a bright background, no blink", 220, 0xEE, false, false, {220, 0xEE, false}},
    {"upper half block with the top bit", 223, 0xB9, false, false, {223, 0xB9, false}},
    {"full block with the top bit blinks", 219, 0x8E, false, false, {' ', 0x0E, true}},
    {"under the pointer: colours inverted", 'M', 0x1E, true, true, {'M', 0x61, false}},
    {"under the pointer: intensity and blink go", 'M', 0x8F, true, false, {'M', 0x70, false}},
    {"under the pointer on black", ' ', 0x00, true, true, {' ', 0x77, false}},
    {"a half block under the pointer", 220, 0xE6, true, true, {220, 0x11, false}},
};

TEST(ShownCell, BlinkHalfBlocksAndPointerFollowTheirRules) {
  for (const CellCase& c : CellCases) {
    ShownCell shown = CellShown(c.Character, c.Attribute, c.UnderPointer, c.BlinkOn);
    EXPECT_EQ(shown.Character, c.Shown.Character) << c.What;
    EXPECT_EQ(shown.Attribute, c.Shown.Attribute) << c.What;
    EXPECT_EQ(shown.Blinks, c.Shown.Blinks) << c.What;
  }
}

// The colours a shown cell gets on a 256-colour terminal: fixed palette entries, the top bit of a
// half block a bright background.
TEST(ShownCell, ColoursOnA256ColourTerminal) {
  struct ColourCase {
    const char* What;
    uint8_t Character, Attribute;
    int Foreground, Background;
  };
  const ColourCase cases[] = {
      {"light grey on black", 'x', 0x07, 248, 16},
      {"yellow on blue", 'x', 0x1E, 227, 19},
      {"worm 1 over worm 2's bright cyan half", 220, 0xBE, 227, 87},
      {"blinking white: its colours without the blink", 'x', 0x8F, 231, 16},
  };
  for (const ColourCase& c : cases) {
    ShownCell shown = CellShown(c.Character, c.Attribute, false, true);
    TerminalCell sent = CellOnTerminal(ColourDepth::Full, shown.Character, shown.Attribute);
    EXPECT_EQ(sent.Look.Foreground, c.Foreground) << c.What;
    EXPECT_EQ(sent.Look.Background, c.Background) << c.What;
  }
}

}  // namespace
}  // namespace zz
