// The 8 x 16 glyphs of the VGA text mode for all 256 codes of code page 437.
#pragma once

#include <array>
#include <cstdint>

namespace zz {

// Sixteen rows from the top, the leftmost pixel in the highest bit.
using Glyph = std::array<uint8_t, 16>;

// Converted from the console fonts at build time (tools/glyph_converter.cpp).
extern const std::array<Glyph, 256> VgaGlyphs;

}  // namespace zz
