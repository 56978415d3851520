#include "hosts/window/picture_scaler.h"

#include <algorithm>

#include "hosts/display/rasteriser.h"

namespace zz {

namespace {

// Red and blue, then green, each weighed in one multiplication.
uint32_t Blend(uint32_t upper, uint32_t lower, uint32_t weight) {
  uint32_t keep = 256 - weight;
  uint32_t redBlue = ((upper & 0xFF00FF) * keep + (lower & 0xFF00FF) * weight + 0x800080) >> 8 & 0xFF00FF;
  uint32_t green = ((upper & 0x00FF00) * keep + (lower & 0x00FF00) * weight + 0x008000) >> 8 & 0x00FF00;
  return 0xFF000000 | redBlue | green;
}

}  // namespace

std::vector<LineSource> LineSourcesFor(int shownHeight) {
  std::vector<LineSource> lines(static_cast<size_t>(std::max(shownHeight, 0)));
  if (shownHeight < ShownHeight) {
    for (int y = 0; y < shownHeight; ++y) lines[static_cast<size_t>(y)] = {y * PictureHeight / shownHeight, 0, 0};
    for (auto& line : lines) line.Lower = line.Upper;
    return lines;
  }
  // The picture's lines repeated `repeat` times, then each shown line sampled at its middle between
  // the two repeated lines around it.
  int repeat = (shownHeight + PictureHeight - 1) / PictureHeight;
  int64_t repeated = int64_t{PictureHeight} * repeat;
  for (int y = 0; y < shownHeight; ++y) {
    // The middle of shown line y in repeated lines, in 256ths, less half a line.
    int64_t at = ((2 * int64_t{y} + 1) * repeated * 256) / (2 * int64_t{shownHeight}) - 128;
    at = std::max<int64_t>(at, 0);
    int64_t below = at / 256;
    int weight = static_cast<int>(at % 256);
    int upper = static_cast<int>(below / repeat);
    int lower = static_cast<int>(std::min<int64_t>(below + 1, repeated - 1) / repeat);
    lines[static_cast<size_t>(y)] = upper == lower ? LineSource{upper, upper, 0} : LineSource{upper, lower, weight};
  }
  return lines;
}

void PictureScaler::Resize(int windowWidth, int windowHeight, const PictureRect& picture) {
  width_ = windowWidth;
  height_ = windowHeight;
  picture_ = picture;
  lines_ = LineSourcesFor(picture.Height);
  columns_.resize(static_cast<size_t>(picture.Width));
  for (int x = 0; x < picture.Width; ++x) columns_[static_cast<size_t>(x)] = x * PictureWidth / picture.Width;
  pixels_.assign(static_cast<size_t>(windowWidth) * static_cast<size_t>(std::max(windowHeight, 0)), 0xFF000000);
}

const uint32_t* PictureScaler::SourceLine(const std::vector<uint32_t>& picture, const LineSource& source) {
  const uint32_t* upper = &picture[static_cast<size_t>(source.Upper * PictureWidth)];
  if (source.Weight == 0) return upper;
  const uint32_t* lower = &picture[static_cast<size_t>(source.Lower * PictureWidth)];
  auto weight = static_cast<uint32_t>(source.Weight);
  // Most pixels of a text screen are the colour of the pixel below them: those need no blending.
  for (int column = 0; column < PictureWidth; ++column) {
    uint32_t colour = upper[column];
    blended_[static_cast<size_t>(column)] = colour == lower[column] ? colour : Blend(colour, lower[column], weight);
  }
  return blended_.data();
}

PictureScaler::Lines PictureScaler::Draw(const std::vector<uint32_t>& picture, int first, int last) {
  Lines drawn{height_, -1};
  // The shown lines run down the picture in order: from the first that reaches line `first`.
  auto from = std::lower_bound(lines_.begin(), lines_.end(), first,
                               [](const LineSource& line, int at) { return line.Lower < at; });
  for (int y = static_cast<int>(from - lines_.begin()); y < picture_.Height; ++y) {
    const LineSource& source = lines_[static_cast<size_t>(y)];
    if (source.Upper > last) break;
    int row = picture_.Y + y;
    if (row < 0 || row >= height_) continue;
    const uint32_t* line = SourceLine(picture, source);
    uint32_t* out = &pixels_[static_cast<size_t>(row * width_ + picture_.X)];
    if (picture_.Width == PictureWidth) {
      std::copy_n(line, PictureWidth, out);
    } else if (picture_.Width % PictureWidth == 0) {
      // Whole columns: each picture pixel fills `across` shown ones.
      int across = picture_.Width / PictureWidth;
      for (int column = 0; column < PictureWidth; ++column) std::fill_n(out + column * across, across, line[column]);
    } else {
      for (int x = 0; x < picture_.Width; ++x) out[x] = line[columns_[static_cast<size_t>(x)]];
    }
    drawn.First = std::min(drawn.First, row);
    drawn.Last = std::max(drawn.Last, row);
  }
  return drawn;
}

}  // namespace zz
