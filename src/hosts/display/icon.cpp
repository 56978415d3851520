#include "hosts/display/icon.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "hosts/display/rasteriser.h"
#include "platform/colours.h"

namespace zz {

namespace {

constexpr int IconColumns = IconDrawnSize / CellWidth;       // 16
constexpr int IconRows = IconDrawnSize / CellHeight;         // 9
constexpr int PointRows = 2 * IconRows;                      // 18 field points down, 16 across
constexpr uint8_t HalfBlockLower = 220;
constexpr uint8_t HalfBlockUpper = 223;
constexpr uint8_t FullBlock = 219;

// The worm's path on a grid of thick points (two field points square), head last: a zigzag, set one
// field point down from the cells so that its edges fall in the middle of cells, as the game's do.
constexpr std::array<std::array<int, 2>, 19> WormPath = {{
    {0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {5, 1}, {4, 1}, {4, 2}, {3, 2},
    {3, 3}, {2, 3}, {2, 4}, {1, 4}, {1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5},
}};
constexpr int WormLeft = 2;  // field points
constexpr int WormTop = 3;

using PointColours = std::array<std::array<uint8_t, IconColumns>, PointRows>;

PointColours FieldWithWorm() {
  PointColours points{};
  for (int y = 0; y < PointRows; ++y)
    for (int x = 0; x < IconColumns; ++x) {
      bool border = x == 0 || y == 0 || x == IconColumns - 1 || y == PointRows - 1;
      points[y][x] = border ? Colour::Red : Colour::Magenta;
    }
  for (const auto& [i, j] : WormPath)
    for (int dy = 0; dy < 2; ++dy)
      for (int dx = 0; dx < 2; ++dx) points[WormTop + 2 * j + dy][WormLeft + 2 * i + dx] = Colour::Yellow;
  return points;
}

// The cell that shows field points of colours `top` and `bottom`, as the game draws them: a half
// block in one colour over the other, which must be one a background can have (0 to 7).
void PutPoints(std::array<uint8_t, ScreenBytes>& cells, int column, int row, uint8_t top, uint8_t bottom) {
  uint8_t character = FullBlock;
  uint8_t attribute = static_cast<uint8_t>(top | (top & 7) << 4);
  if (top != bottom && bottom < 8) {
    character = HalfBlockUpper;
    attribute = static_cast<uint8_t>(top | bottom << 4);
  } else if (top != bottom) {
    character = HalfBlockLower;
    attribute = static_cast<uint8_t>(bottom | top << 4);
  }
  const int offset = VideoMemory::Offset(column + 1, row + 1);
  cells[static_cast<size_t>(offset)] = character;
  cells[static_cast<size_t>(offset + 1)] = attribute;
}

// How much of the drawn pixel `from` falls into the result's pixel `to` (of `size` across), for a
// box-filtered scaling.
double Share(int from, int to, int size) {
  const double scale = static_cast<double>(IconDrawnSize) / size;
  const double low = std::max<double>(from, to * scale);
  const double high = std::min<double>(from + 1, (to + 1) * scale);
  return std::max(0.0, high - low);
}

}  // namespace

std::vector<uint32_t> PaintIcon(int size) {
  std::array<uint8_t, ScreenBytes> cells{};
  const PointColours points = FieldWithWorm();
  for (int row = 0; row < IconRows; ++row)
    for (int column = 0; column < IconColumns; ++column)
      PutPoints(cells, column, row, points[2 * row][column], points[2 * row + 1][column]);
  TextRasteriser rasteriser;
  TextPicture picture;
  picture.Cells = &cells;
  rasteriser.Paint(picture);

  std::vector<uint32_t> icon(static_cast<size_t>(size * size));
  const double scale = static_cast<double>(IconDrawnSize) / size;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      std::array<double, 3> sum{};
      double weight = 0;
      for (int sy = static_cast<int>(y * scale); sy < std::min(IconDrawnSize, static_cast<int>(std::ceil((y + 1) * scale))); ++sy)
        for (int sx = static_cast<int>(x * scale); sx < std::min(IconDrawnSize, static_cast<int>(std::ceil((x + 1) * scale))); ++sx) {
          const double w = Share(sx, x, size) * Share(sy, y, size);
          const uint32_t pixel = rasteriser.PixelAt(sx, sy);
          for (int c = 0; c < 3; ++c) sum[c] += w * static_cast<double>(pixel >> (16 - 8 * c) & 0xFF);
          weight += w;
        }
      uint32_t argb = 0xFF000000;
      for (int c = 0; c < 3; ++c)
        argb |= static_cast<uint32_t>(std::lround(sum[c] / weight)) << (16 - 8 * c);
      icon[static_cast<size_t>(y * size + x)] = argb;
    }
  return icon;
}

}  // namespace zz
