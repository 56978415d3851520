// How the sixteen VGA text colours are shown on a terminal with 256, 16, 8 or no colours.
#pragma once

#include <cstdint>

namespace zz {

enum class ColourDepth : uint8_t { Mono, Eight, Sixteen, Full };

// The richest way the terminal can show the VGA colours, from its colour and colour-pair counts.
ColourDepth DepthFor(int colours, int pairs);

// The terminal's colour number that shows VGA colour `vga` (0 to 15). Full uses the xterm palette
// entries nearest to the VGA values; Sixteen and Eight the ANSI colours (Eight without the bright half).
int TerminalColour(ColourDepth depth, int vga);

// How one attribute byte is drawn: a colour pair and the attributes that stand in for what the
// terminal lacks (bold for bright foregrounds on 8 colours, reverse for backgrounds without colour).
struct CellLook {
  short Pair = 0;
  bool Bold = false;
  bool Reverse = false;
};

// Pairs are numbered so that light grey on black, the screen's normal colour, is pair 0; the host
// makes pair 0 show those colours, so every pair number below PairsNeeded stands for one combination.
// The top bit of the attribute is read as a bright background, where the depth has one (the renderer
// takes a blinking cell's top bit away before it asks).
CellLook LookOf(ColourDepth depth, uint8_t attribute);

// The pair numbers LookOf uses run from 0 to PairsNeeded - 1.
int PairsNeeded(ColourDepth depth);

// Foreground and background VGA colours of pair `pair`, to set the pairs up.
struct PairColours {
  int Foreground = 7;
  int Background = 0;
};
PairColours ColoursOfPair(ColourDepth depth, int pair);

// How a cell is drawn: the glyph (its CP437 code) and the pair.
struct DrawnCell {
  uint8_t Character = ' ';
  short Pair = 0;
  bool operator==(const DrawnCell&) const = default;
};

// A blank shows only its background and a full block only its foreground. Such a cell is drawn in
// `lastPair` (a pair drawn next to it; -1 for none) where that pair shows its colour, so that the
// terminal needs no change of colours for it: with its own glyph, or, where its two colours are one
// (the empty play field), as a blank or a full block. Any other cell is drawn as it is.
DrawnCell OneColourCell(ColourDepth depth, short lastPair, uint8_t character, const CellLook& look);

}  // namespace zz
