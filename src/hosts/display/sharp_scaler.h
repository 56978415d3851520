// Scales the 720 x 400 picture to the pixels it is shown in, for the window and the page alike,
// sharp: each picture line covers its share of the shown lines, and only the one shown line on which
// two picture lines meet mixes the two, each by the part of it that it covers. Columns the same, so
// a whole factor shows each picture column as that many equal columns, and between whole factors a
// column that two picture columns share mixes them as a line does. A picture shown smaller than
// 720 x 400 takes the nearest line (or column) instead, which the mixing of two could not cover.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <span>
#include <vector>

#include "hosts/display/rasteriser.h"

namespace zz {

// 720 x 400 pixels of a 4:3 screen are shown 720 x 540 on square pixels.
inline constexpr int ShownWidth = 720;
inline constexpr int ShownHeight = 540;

// Where the picture stands in the pixels it is shown in, and how large.
struct PictureRect {
  int X = 0;
  int Y = 0;
  int Width = ShownWidth;
  int Height = ShownHeight;
  bool operator==(const PictureRect&) const = default;
};

// Where a shown line (or column) comes from: picture line `From`, with `Weight` 256ths of the next
// line mixed in where the shown line straddles the boundary between the two.
struct SourceShare {
  int From = 0;
  int Weight = 0;
  int Last() const { return Weight == 0 ? From : From + 1; }
  bool operator==(const SourceShare&) const = default;
};

// The shares of `shown` lines showing `source` lines, top to bottom.
std::vector<SourceShare> SharpShares(int source, int shown);

// Keeps the shown pixels and redraws those that changed picture lines reach. Pixels are 32 bits with
// the alpha on top and green in the middle; red and blue are mixed alike, so either order does.
class SharpScaler {
 public:
  // The size of the shown pixels and where the picture stands in them; everything beside it is black.
  // The pixels are kept in `target` (width x height of them, as a window's memory that its display
  // reads), or in the scaler's own memory where none is given.
  void Resize(int width, int height, const PictureRect& picture, std::span<uint32_t> target = {});

  // Redraws the shown lines that come from picture lines `first` to `last` (counted from 0); returns
  // the first and last shown line redrawn.
  struct Lines {
    int First = 0;
    int Last = -1;
  };
  Lines Draw(const std::vector<uint32_t>& picture, int first, int last);
  // Redraws the shown lines that the picture lines with a bit in `changed` reach, each run of them at
  // once; returns the shown lines redrawn as bands, top to bottom, kept until the next call.
  const std::vector<Lines>& DrawChanged(const std::vector<uint32_t>& picture,
                                        const std::bitset<PictureHeight>& changed);

  std::span<const uint32_t> Pixels() const { return pixels_; }
  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  // The picture line a shown line shows; where it comes from two, mixed into `mixed`.
  static const uint32_t* SourceLine(const std::vector<uint32_t>& picture, const SourceShare& source, uint32_t* mixed);
  void DrawColumns(const uint32_t* line, uint32_t* out) const;

  int width_ = 0;
  int height_ = 0;
  PictureRect picture_;
  std::vector<SourceShare> lines_;
  std::vector<SourceShare> columns_;
  std::vector<uint32_t> own_;     // the pixels where no target holds them
  std::span<uint32_t> pixels_;
  std::array<uint32_t, PictureWidth> mixed_{};
  std::vector<Lines> bands_;  // what DrawChanged drew, in memory kept from picture to picture
};

}  // namespace zz
