// Paints the game's icon into PNG files for the desktops' icon themes: icon_painter DIRECTORY SIZE...
// writes DIRECTORY/SIZE/zickzack.png for each size. The same input gives the same bytes, always.
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "hosts/display/icon.h"

namespace {

void PutBigEndian(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

void PutChunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
  PutBigEndian(png, static_cast<uint32_t>(data.size()));
  std::vector<uint8_t> typed(type, type + 4);
  typed.insert(typed.end(), data.begin(), data.end());
  png.insert(png.end(), typed.begin(), typed.end());
  PutBigEndian(png, static_cast<uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

// An 8-bit RGB PNG of the icon: every line unfiltered, the whole deflated at zlib's best.
std::vector<uint8_t> PngOf(const std::vector<uint32_t>& pixels, int size) {
  std::vector<uint8_t> raw;
  for (int y = 0; y < size; ++y) {
    raw.push_back(0);
    for (int x = 0; x < size; ++x) {
      uint32_t pixel = pixels[static_cast<size_t>(y * size + x)];
      for (int shift : {16, 8, 0}) raw.push_back(static_cast<uint8_t>(pixel >> shift));
    }
  }
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION) != Z_OK)
    return {};
  packed.resize(packedSize);

  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  PutBigEndian(header, static_cast<uint32_t>(size));
  PutBigEndian(header, static_cast<uint32_t>(size));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter method, no interlace
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", packed);
  PutChunk(png, "IEND", {});
  return png;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: icon_painter DIRECTORY SIZE...\n");
    return 2;
  }
  for (int i = 2; i < argc; ++i) {
    const int size = std::stoi(argv[i]);
    const std::vector<uint8_t> png = PngOf(zz::PaintIcon(size), size);
    const std::filesystem::path directory = std::filesystem::path(argv[1]) / argv[i];
    std::filesystem::create_directories(directory);
    std::ofstream out(directory / "zickzack.png", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    if (png.empty() || !out.flush()) {
      std::fprintf(stderr, "icon_painter: %s not written\n", (directory / "zickzack.png").c_str());
      return 1;
    }
  }
  return 0;
}
