#include "hosts/display/sharp_scaler.h"

#include <algorithm>
#include <cstring>

namespace zz {

namespace {

// `weight` 256ths of `second` in `first`: red and blue, then green, each weighed in one multiplication.
// Most neighbours on a text screen are the same colour: those need no mixing.
uint32_t Mix(uint32_t first, uint32_t second, uint32_t weight) {
  if (first == second) return first;
  uint32_t keep = 256 - weight;
  uint32_t redBlue = ((first & 0xFF00FF) * keep + (second & 0xFF00FF) * weight + 0x800080) >> 8 & 0xFF00FF;
  uint32_t green = ((first & 0x00FF00) * keep + (second & 0x00FF00) * weight + 0x008000) >> 8 & 0x00FF00;
  return 0xFF000000 | redBlue | green;
}

// Four pixels at a time, each as two 16-bit halves: blue and red in one, green and alpha in the other.
// A colour of at most 255 weighed by at most 256 fits a half with the rounding: the same as Mix,
// without a branch.
using FourPixels = uint32_t __attribute__((vector_size(16)));
using EightHalves = uint16_t __attribute__((vector_size(16)));

FourPixels MixFour(FourPixels first, FourPixels second, uint16_t weight) {
  const auto keep = static_cast<uint16_t>(256 - weight);
  auto weigh = [&](FourPixels a, FourPixels b) {
    EightHalves mixed = (reinterpret_cast<EightHalves>(a & 0x00FF00FF) * keep +
                         reinterpret_cast<EightHalves>(b & 0x00FF00FF) * weight + 0x80) >> 8;
    return reinterpret_cast<FourPixels>(mixed);
  };
  return weigh(first, second) | weigh(first >> 8, second >> 8) << 8 | 0xFF000000;
}

// `count` (a multiple of 4) pixels of `first` with `weight` 256ths of `second` mixed in.
void MixLines(const uint32_t* first, const uint32_t* second, uint32_t* out, int count, uint16_t weight) {
  for (int i = 0; i < count; i += 4) {
    FourPixels a;
    FourPixels b;
    std::memcpy(&a, first + i, sizeof a);
    std::memcpy(&b, second + i, sizeof b);
    FourPixels mixed = MixFour(a, b, weight);
    std::memcpy(out + i, &mixed, sizeof mixed);
  }
}

}  // namespace

std::vector<SourceShare> SharpShares(int source, int shown) {
  std::vector<SourceShare> shares(static_cast<size_t>(std::max(shown, 0)));
  for (int i = 0; i < shown; ++i) {
    SourceShare& share = shares[static_cast<size_t>(i)];
    if (shown < source) {
      share.From = static_cast<int>(int64_t{i} * source / shown);
      continue;
    }
    // Counted in 1/shown of a source line: shown line i spans i * source to (i + 1) * source, and
    // source line k spans k * shown to (k + 1) * shown.
    int64_t start = int64_t{i} * source;
    int64_t from = start / shown;
    int64_t overNext = start + source - (from + 1) * shown;  // the part of shown line i under the next
    int64_t weight = overNext > 0 ? (overNext * 256 + source / 2) / source : 0;
    share = weight == 256 ? SourceShare{static_cast<int>(from) + 1, 0}
                          : SourceShare{static_cast<int>(from), static_cast<int>(weight)};
  }
  return shares;
}

void SharpScaler::Resize(int width, int height, const PictureRect& picture, std::span<uint32_t> target) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  picture_ = picture;
  lines_ = SharpShares(PictureHeight, picture.Height);
  columns_ = SharpShares(PictureWidth, picture.Width);
  const size_t size = static_cast<size_t>(width_) * static_cast<size_t>(height_);
  if (target.size() == size) {
    own_ = {};
    pixels_ = target;
  } else {
    own_.resize(size);
    pixels_ = own_;
  }
  std::fill(pixels_.begin(), pixels_.end(), 0xFF000000);
}

const uint32_t* SharpScaler::SourceLine(const std::vector<uint32_t>& picture, const SourceShare& source,
                                        uint32_t* mixed) {
  const uint32_t* line = &picture[static_cast<size_t>(source.From * PictureWidth)];
  if (source.Weight == 0) return line;
  static_assert(PictureWidth % 4 == 0);
  MixLines(line, line + PictureWidth, mixed, PictureWidth, static_cast<uint16_t>(source.Weight));
  return mixed;
}

void SharpScaler::DrawColumns(const uint32_t* line, uint32_t* out) const {
  if (picture_.Width % PictureWidth == 0) {
    // A whole factor: each picture pixel fills `across` shown ones.
    int across = picture_.Width / PictureWidth;
    for (int column = 0; column < PictureWidth; ++column) std::fill_n(out + column * across, across, line[column]);
    return;
  }
  for (int x = 0; x < picture_.Width; ++x) {
    const SourceShare& share = columns_[static_cast<size_t>(x)];
    out[x] = share.Weight == 0 ? line[share.From]
                               : Mix(line[share.From], line[share.From + 1], static_cast<uint32_t>(share.Weight));
  }
}

SharpScaler::Lines SharpScaler::Draw(const std::vector<uint32_t>& picture, int first, int last) {
  Lines drawn{height_, -1};
  // The shown lines run down the picture in order: from the first that reaches line `first`.
  auto from = std::lower_bound(lines_.begin(), lines_.end(), first,
                               [](const SourceShare& line, int at) { return line.Last() < at; });
  for (int y = static_cast<int>(from - lines_.begin()); y < picture_.Height; ++y) {
    const SourceShare& source = lines_[static_cast<size_t>(y)];
    if (source.From > last) break;
    int row = picture_.Y + y;
    if (row < 0 || row >= height_) continue;
    uint32_t* out = &pixels_[static_cast<size_t>(row) * static_cast<size_t>(width_) + static_cast<size_t>(picture_.X)];
    if (picture_.Width == PictureWidth) {
      // Column for column: a mixed line goes straight to where it shows.
      const uint32_t* line = SourceLine(picture, source, out);
      if (line != out) std::copy_n(line, PictureWidth, out);
    } else {
      DrawColumns(SourceLine(picture, source, mixed_.data()), out);
    }
    drawn.First = std::min(drawn.First, row);
    drawn.Last = std::max(drawn.Last, row);
  }
  return drawn;
}

const std::vector<SharpScaler::Lines>& SharpScaler::DrawChanged(const std::vector<uint32_t>& picture,
                                                                const std::bitset<PictureHeight>& changed) {
  bands_.clear();
  for (int line = 0; line < PictureHeight; ++line) {
    if (!changed[static_cast<size_t>(line)]) continue;
    int last = line;
    while (last + 1 < PictureHeight && changed[static_cast<size_t>(last + 1)]) ++last;
    Lines shown = Draw(picture, line, last);
    if (shown.Last >= shown.First) bands_.push_back(shown);
    line = last;
  }
  return bands_;
}

}  // namespace zz
