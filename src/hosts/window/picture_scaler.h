// Scales the 720 x 400 picture to its place in the window: columns widened by the whole factor, lines
// repeated by the next whole factor and then smoothed down to 4:3, so that every pixel stays sharp
// but for a seam of one blended line where a picture line ends. A window smaller than 720 x 540 gets
// the nearest pixel instead.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "hosts/window/picture_layout.h"
#include "hosts/display/rasteriser.h"

namespace zz {

// Where a shown line comes from: one picture line, or two neighbours blended with `Weight` (of 256) on
// the second.
struct LineSource {
  int Upper = 0;
  int Lower = 0;
  int Weight = 0;
  bool operator==(const LineSource&) const = default;
};

// The lines of the picture, one for each shown line of a picture this high.
std::vector<LineSource> LineSourcesFor(int shownHeight);

// Keeps the window's pixels, 0xAARRGGBB, and redraws those that the changed picture lines reach.
class PictureScaler {
 public:
  // The window's size and where the picture stands in it; everything beside it is black.
  void Resize(int windowWidth, int windowHeight, const PictureRect& picture);

  // Redraws the shown lines that come from picture lines `first` to `last` (counted from 0); returns
  // the first and last window line redrawn.
  struct Lines {
    int First = 0;
    int Last = -1;
  };
  Lines Draw(const std::vector<uint32_t>& picture, int first, int last);

  const std::vector<uint32_t>& Pixels() const { return pixels_; }
  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  // The picture line a shown line shows, blended where it comes from two.
  const uint32_t* SourceLine(const std::vector<uint32_t>& picture, const LineSource& source);

  int width_ = 0;
  int height_ = 0;
  PictureRect picture_;
  std::vector<LineSource> lines_;
  std::vector<int> columns_;  // the picture column of each shown column
  std::vector<uint32_t> pixels_;
  std::array<uint32_t, PictureWidth> blended_{};
};

}  // namespace zz
