// One cell as a terminal shows it: a glyph, its colours as the terminal numbers them, attributes.
#pragma once

#include <cstdint>

namespace zz {

// The colours a glyph is written in, as the terminal numbers them (-1: the terminal's own, which its
// sgr0 leaves), and the attributes.
struct TerminalLook {
  int16_t Foreground = -1;
  int16_t Background = -1;
  bool Bold = false;
  bool Reverse = false;
  bool operator==(const TerminalLook&) const = default;
};

// One cell as the terminal is to show it.
struct TerminalCell {
  char32_t Glyph = U' ';
  TerminalLook Look;
  // The glyph shows nothing but its background (a blank): any foreground and boldness show it alike.
  bool BackgroundOnly = false;
  bool operator==(const TerminalCell&) const = default;
};

// A blank that shows only the background of `look`.
constexpr TerminalCell BlankIn(TerminalLook look) { return {U' ', look, true}; }

}  // namespace zz
