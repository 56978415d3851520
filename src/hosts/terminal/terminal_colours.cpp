#include "hosts/terminal/terminal_colours.h"

#include <array>
#include <cstddef>

namespace zz {

namespace {

// Nearest xterm-256 entries to #000000 #0000AA #00AA00 #00AAAA #AA0000 #AA00AA #AA5500 #AAAAAA
// #555555 #5555FF #55FF55 #55FFFF #FF5555 #FF55FF #FFFF55 #FFFFFF; fixed entries, so brown stays
// brown whatever colour theme the user chose.
constexpr std::array<int, 16> XtermPalette = {16, 19, 34, 37, 124, 127, 130, 248,
                                              240, 63, 83, 87, 203, 207, 227, 231};

// VGA numbers blue as 1 and red as 4, ANSI the other way round.
constexpr std::array<int, 8> AnsiOrder = {0, 4, 2, 6, 1, 5, 3, 7};

// Foreground colours per background in the pair numbering, and backgrounds.
int ForegroundsPerPair(ColourDepth depth) { return depth == ColourDepth::Eight ? 8 : 16; }
int Backgrounds(ColourDepth depth) { return depth == ColourDepth::Eight ? 8 : 16; }

}  // namespace

ColourDepth DepthFor(int colours, int pairs) {
  if (colours >= 256 && pairs >= PairsNeeded(ColourDepth::Full)) return ColourDepth::Full;
  if (colours >= 16 && pairs >= PairsNeeded(ColourDepth::Sixteen)) return ColourDepth::Sixteen;
  if (colours >= 8 && pairs >= PairsNeeded(ColourDepth::Eight)) return ColourDepth::Eight;
  return ColourDepth::Mono;
}

int TerminalColour(ColourDepth depth, int vga) {
  switch (depth) {
    case ColourDepth::Full: return XtermPalette[static_cast<size_t>(vga & 15)];
    case ColourDepth::Sixteen: return AnsiOrder[static_cast<size_t>(vga & 7)] + (vga & 8);
    default: return AnsiOrder[static_cast<size_t>(vga & 7)];
  }
}

int PairsNeeded(ColourDepth depth) {
  return depth == ColourDepth::Mono ? 1 : ForegroundsPerPair(depth) * Backgrounds(depth);
}

CellLook LookOf(ColourDepth depth, uint8_t attribute) {
  int foreground = attribute & 15;
  int background = (attribute >> 4) & (Backgrounds(depth) - 1);
  bool bright = foreground >= 8;
  if (depth == ColourDepth::Mono) return {0, bright, (background & 7) != 0};
  if (depth == ColourDepth::Eight) foreground &= 7;
  // Flipping the low bits of the foreground puts light grey (7) on black at pair 0.
  int pair = (foreground ^ 7) + ForegroundsPerPair(depth) * background;
  return {static_cast<short>(pair), depth == ColourDepth::Eight && bright, false};
}

PairColours ColoursOfPair(ColourDepth depth, int pair) {
  int perPair = ForegroundsPerPair(depth);
  return {(pair % perPair) ^ 7, pair / perPair};
}

DrawnCell OneColourCell(ColourDepth depth, short lastPair, uint8_t character, const CellLook& look) {
  constexpr uint8_t blank = ' ', fullBlock = 219;
  DrawnCell asItIs{character, look.Pair};
  bool oneColour = character == blank || character == fullBlock;
  if (!oneColour || lastPair < 0 || look.Bold || look.Reverse || depth == ColourDepth::Mono) return asItIs;
  PairColours wanted = ColoursOfPair(depth, look.Pair);
  int colour = character == blank ? wanted.Background : wanted.Foreground;
  PairColours last = ColoursOfPair(depth, lastPair);
  // The glyph changes only where the cell shows one colour whatever its glyph, so that its text reads
  // back as before wherever the text means something.
  bool eitherGlyph = wanted.Foreground == wanted.Background;
  bool asBlank = last.Background == colour && (character == blank || eitherGlyph);
  bool asBlock = last.Foreground == colour && (character == fullBlock || eitherGlyph);
  if (asBlank && (character == blank || !asBlock)) return {blank, lastPair};
  if (asBlock) return {fullBlock, lastPair};
  return asItIs;
}

}  // namespace zz
