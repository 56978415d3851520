#include "hosts/terminal/terminal_colours.h"

#include <array>
#include <cstddef>
#include <optional>

#include "platform/cp437.h"

namespace zz {

namespace {

// Nearest xterm-256 entries to #000000 #0000AA #00AA00 #00AAAA #AA0000 #AA00AA #AA5500 #AAAAAA
// #555555 #5555FF #55FF55 #55FFFF #FF5555 #FF55FF #FFFF55 #FFFFFF; fixed entries, so brown stays
// brown whatever colour theme the user chose.
constexpr std::array<int, 16> XtermPalette = {16, 19, 34, 37, 124, 127, 130, 248,
                                              240, 63, 83, 87, 203, 207, 227, 231};

// VGA numbers blue as 1 and red as 4, ANSI the other way round.
constexpr std::array<int, 8> AnsiOrder = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr uint8_t Blank = ' ';
constexpr uint8_t LowerHalf = 220;
constexpr uint8_t UpperHalf = 223;
constexpr uint8_t FullBlock = 219;

int ColoursShown(ColourDepth depth) { return depth == ColourDepth::Eight ? 8 : 16; }

// Each of the depth's foregrounds on each of its backgrounds.
int CombinationsNeeded(ColourDepth depth) { return ColoursShown(depth) * ColoursShown(depth); }

int16_t Colour(ColourDepth depth, int vga) { return static_cast<int16_t>(TerminalColour(depth, vga)); }

// The colours of a block glyph's upper and lower half; nothing for any other glyph.
struct Halves {
  int Upper;
  int Lower;
};
std::optional<Halves> HalvesOf(uint8_t character, int foreground, int background) {
  switch (character) {
    case Blank: return Halves{background, background};
    case FullBlock: return Halves{foreground, foreground};
    case UpperHalf: return Halves{foreground, background};
    case LowerHalf: return Halves{background, foreground};
    default: return std::nullopt;
  }
}

TerminalCell MonoCell(uint8_t character, int foreground, int background, int field) {
  std::optional<Halves> halves = HalvesOf(character, foreground, background);
  if (!halves) return {Cp437ToUnicode(character), {-1, -1, foreground >= 8, (background & 7) != 0}, false};
  auto lit = [&](int colour, bool isForeground) { return colour != field && (isForeground || colour != 0); };
  bool fromForeground = character != Blank;
  bool upper = lit(halves->Upper, fromForeground && character != LowerHalf);
  bool lower = lit(halves->Lower, fromForeground && character != UpperHalf);
  if (upper == lower) return BlankIn({-1, -1, false, upper});
  int colour = upper ? halves->Upper : halves->Lower;
  return {Cp437ToUnicode(upper ? UpperHalf : LowerHalf), {-1, -1, colour >= 8, false}, false};
}

}  // namespace

ColourDepth DepthFor(int colours, int pairs) {
  if (colours >= 256 && pairs >= CombinationsNeeded(ColourDepth::Full)) return ColourDepth::Full;
  if (colours >= 16 && pairs >= CombinationsNeeded(ColourDepth::Sixteen)) return ColourDepth::Sixteen;
  if (colours >= 8 && pairs >= CombinationsNeeded(ColourDepth::Eight)) return ColourDepth::Eight;
  return ColourDepth::Mono;
}

int TerminalColour(ColourDepth depth, int vga) {
  switch (depth) {
    case ColourDepth::Full: return XtermPalette[static_cast<size_t>(vga & 15)];
    case ColourDepth::Sixteen: return AnsiOrder[static_cast<size_t>(vga & 7)] + (vga & 8);
    default: return AnsiOrder[static_cast<size_t>(vga & 7)];
  }
}

TerminalCell CellOnTerminal(ColourDepth depth, uint8_t character, uint8_t attribute, int field) {
  int foreground = attribute & 15;
  int background = (attribute >> 4) & (ColoursShown(depth) - 1);
  if (depth == ColourDepth::Mono) return MonoCell(character, foreground, background, field);
  if (std::optional<Halves> halves = HalvesOf(character, foreground, background);
      halves && halves->Upper == halves->Lower && halves->Upper < ColoursShown(depth))
    return BlankIn({-1, Colour(depth, halves->Upper), false, false});
  bool bold = depth == ColourDepth::Eight && foreground >= 8;
  return {Cp437ToUnicode(character), {Colour(depth, foreground), Colour(depth, background), bold, false}, false};
}

}  // namespace zz
