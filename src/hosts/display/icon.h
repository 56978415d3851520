// The game's icon: a worm of the game's own half blocks on its field in the colours of the standard
// profile, drawn by the VGA rasteriser as the window draws the game; for the desktops' icon themes
// and the window's own icon.
#pragma once

#include <cstdint>
#include <vector>

namespace zz {

// The square the icon is drawn in, in pixels of the VGA picture (16 x 9 cells of 9 x 16 pixels).
inline constexpr int IconDrawnSize = 144;

// The icon `size` pixels square, 0xAARRGGBB, row after row: the drawn square scaled by the share of
// each drawn pixel in each pixel of the result.
std::vector<uint32_t> PaintIcon(int size);

}  // namespace zz
