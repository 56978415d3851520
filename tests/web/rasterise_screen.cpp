// The window host's picture of a text screen, for the web page's tests to hold the canvas against:
// reads the screen as the page tells it (4000 bytes of video memory, the pointer's cell as 32 bits
// little-endian, then the blink phase, whether the cursor shows, its column, row, first and last
// line) from standard input and writes the 720 x 400 pixels as red, green, blue, alpha to standard
// output; given a width and a height, the picture scaled to that size as the page's canvas and the
// window show it.
//
//     rasterise_screen [WIDTH HEIGHT] < SCREEN > PIXELS
#include <array>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <span>
#include <vector>

#include "hosts/display/rasteriser.h"
#include "hosts/display/sharp_scaler.h"

int main(int argc, char** argv) {
  if (argc != 1 && argc != 3) {
    std::fprintf(stderr, "usage: rasterise_screen [WIDTH HEIGHT] < SCREEN > PIXELS\n");
    return 2;
  }
  std::vector<uint8_t> in{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
  constexpr size_t Size = zz::ScreenBytes + 4 + 6;
  if (in.size() != Size) {
    std::fprintf(stderr, "rasterise_screen: %zu bytes read, %zu expected\n", in.size(), Size);
    return 2;
  }
  std::array<uint8_t, zz::ScreenBytes> cells{};
  std::copy(in.begin(), in.begin() + zz::ScreenBytes, cells.begin());
  const uint8_t* rest = in.data() + zz::ScreenBytes;
  zz::TextPicture picture;
  picture.Cells = &cells;
  picture.PointerCell = static_cast<int32_t>(rest[0] | rest[1] << 8 | rest[2] << 16 | static_cast<uint32_t>(rest[3]) << 24);
  picture.BlinkOn = rest[4] != 0;
  picture.CursorShown = rest[5] != 0;
  picture.CursorColumn = rest[6];
  picture.CursorRow = rest[7];
  picture.CursorStart = rest[8];
  picture.CursorEnd = rest[9];
  zz::TextRasteriser rasteriser;
  rasteriser.Paint(picture);
  std::span<const uint32_t> pixels = rasteriser.Pixels();
  zz::SharpScaler scaler;
  if (argc == 3) {
    const int width = std::atoi(argv[1]);
    const int height = std::atoi(argv[2]);
    scaler.Resize(width, height, {0, 0, width, height});
    scaler.Draw(rasteriser.Pixels(), 0, zz::PictureHeight - 1);
    pixels = scaler.Pixels();
  }
  std::vector<uint8_t> out;
  out.reserve(pixels.size() * 4);
  for (uint32_t argb : pixels) {
    out.push_back(static_cast<uint8_t>(argb >> 16));
    out.push_back(static_cast<uint8_t>(argb >> 8));
    out.push_back(static_cast<uint8_t>(argb));
    out.push_back(static_cast<uint8_t>(argb >> 24));
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}
