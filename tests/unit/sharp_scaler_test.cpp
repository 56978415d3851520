// The sharp scaler of the window and the page: which picture lines (and columns) each shown one is
// made of and by how much, and that a changed line redraws just the shown lines it reaches.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "hosts/display/rasteriser.h"
#include "hosts/display/sharp_scaler.h"

namespace zz {
namespace {

// The shares worked out by hand: shown line i spans i * source / shown to (i + 1) * source / shown
// picture lines, and the part of it past the boundary, in 256ths and rounded, is the next line's.
struct ShareCase {
  int Source, Shown, Index;
  SourceShare Expected;
};

TEST(SharpScaler, EachShownLineTakesTheLinesItCoversByTheirPart) {
  const ShareCase cases[] = {
      // 720 x 540: 1.35 shown lines a picture line.
      {400, 540, 0, {0, 0}},       // 0 to 0.74: inside line 0
      {400, 540, 1, {0, 166}},     // 0.74 to 1.48: 0.48 of 0.74 under line 1
      {400, 540, 2, {1, 77}},      // 1.48 to 2.22: 0.22 under line 2
      {400, 540, 3, {2, 0}},       // 2.22 to 2.96
      {400, 540, 26, {19, 0}},     // 19.26 to 20: line 19 ends on a shown line's end
      {400, 540, 27, {20, 0}},     // and line 20 starts on the next one's start
      {400, 540, 539, {399, 0}},   // the last
      // 1440 x 1080: 2.7.
      {400, 1080, 0, {0, 0}},
      {400, 1080, 1, {0, 0}},
      {400, 1080, 2, {0, 77}},     // 0.74 to 1.11: 0.11 of 0.37 under line 1
      {400, 1080, 3, {1, 0}},
      {400, 1080, 1079, {399, 0}},
      // A whole factor: copies only.
      {400, 800, 0, {0, 0}},
      {400, 800, 1, {0, 0}},
      {400, 800, 2, {1, 0}},
      {400, 800, 799, {399, 0}},
      // One line more than the picture has: the boundary runs through the middle.
      {400, 401, 0, {0, 0}},
      {400, 401, 200, {199, 128}},
      {400, 401, 400, {399, 0}},
      // Odd sizes.
      {7, 10, 1, {0, 146}},         // 0.7 to 1.4: 0.4 of 0.7
      {7, 10, 2, {1, 37}},          // 1.4 to 2.1
      {7, 10, 9, {6, 0}},
      {720, 1001, 1, {0, 156}},     // columns: 0.72 to 1.44, 0.44 of 0.72
      {720, 1001, 1000, {719, 0}},
      {720, 721, 1, {1, 0}},        // 0.9986 to 1.997: what column 0 has of it rounds to nothing
      {720, 721, 360, {359, 128}},  // 359.5 to 360.5
      {720, 721, 719, {718, 0}},    // 718.003 to 719.001: and what column 719 has
      {720, 721, 720, {719, 0}},
      // Smaller than the picture: the nearest line, never two mixed.
      {400, 399, 0, {0, 0}},
      {400, 399, 200, {200, 0}},
      {400, 399, 398, {398, 0}},
      {400, 300, 299, {398, 0}},
  };
  for (const ShareCase& c : cases) {
    std::vector<SourceShare> shares = SharpShares(c.Source, c.Shown);
    ASSERT_EQ(shares.size(), static_cast<size_t>(c.Shown));
    EXPECT_EQ(shares[static_cast<size_t>(c.Index)], c.Expected)
        << c.Source << " to " << c.Shown << ", line " << c.Index << ": " << shares[static_cast<size_t>(c.Index)].From
        << " with " << shares[static_cast<size_t>(c.Index)].Weight;
  }
  EXPECT_TRUE(SharpShares(400, 0).empty());
  EXPECT_TRUE(SharpShares(400, -1).empty());
}

// For every size from the picture's own up to four times it: the shown lines run down the picture in
// order and reach no line past the last; each boundary between two picture lines is crossed by at
// most one shown line; each picture line shows as much as its share, as many shown lines as the
// factor on a whole factor.
TEST(SharpScaler, EveryPictureLineGetsItsShareAndEachBoundaryMixesAtMostOneLine) {
  for (int source : {PictureHeight, PictureWidth}) {
    for (int shown = source; shown <= 4 * source; ++shown) {
      std::vector<SourceShare> shares = SharpShares(source, shown);
      std::vector<double> covered(static_cast<size_t>(source), 0.0);
      std::vector<int> mixedAt(static_cast<size_t>(source), 0);
      for (int i = 0; i < shown; ++i) {
        const SourceShare& share = shares[static_cast<size_t>(i)];
        ASSERT_GE(share.From, 0);
        ASSERT_LT(share.Last(), source) << source << " to " << shown << ", line " << i;
        ASSERT_TRUE(share.Weight >= 0 && share.Weight < 256);
        if (i > 0) {
          ASSERT_GE(share.From, shares[static_cast<size_t>(i) - 1].Last()) << source << " to " << shown << ", line " << i;
        }
        covered[static_cast<size_t>(share.From)] += (256 - share.Weight) / 256.0;
        if (share.Weight > 0) {
          covered[static_cast<size_t>(share.From) + 1] += share.Weight / 256.0;
          ++mixedAt[static_cast<size_t>(share.From)];
        }
      }
      const double factor = static_cast<double>(shown) / source;
      for (int k = 0; k < source; ++k) {
        // Each of the two shown lines at its ends rounds its part to a 256th.
        ASSERT_NEAR(covered[static_cast<size_t>(k)], factor, 1.0 / 256) << source << " to " << shown << ", line " << k;
        ASSERT_LE(mixedAt[static_cast<size_t>(k)], 1) << source << " to " << shown << ", line " << k;
      }
      if (shown % source == 0) {
        for (int i = 0; i < shown; ++i)
          ASSERT_EQ(shares[static_cast<size_t>(i)], (SourceShare{i / (shown / source), 0})) << shown;
      }
    }
  }
}

class SharpScalerDrawing : public ::testing::Test {
 protected:
  SharpScalerDrawing() : picture_(static_cast<size_t>(PictureWidth * PictureHeight), 0xFF000000) {}
  void PaintLine(int line, uint32_t colour) {
    for (int x = 0; x < PictureWidth; ++x) picture_[static_cast<size_t>(line * PictureWidth + x)] = colour;
  }
  uint32_t At(int x, int y) const { return scaler_.Pixels()[static_cast<size_t>(y * scaler_.Width() + x)]; }
  static uint32_t Grey(int part) {
    auto grey = static_cast<uint32_t>((255 * part + 128) >> 8);
    return 0xFF000000u | grey << 16 | grey << 8 | grey;
  }

  std::vector<uint32_t> picture_;
  SharpScaler scaler_;
};

TEST_F(SharpScalerDrawing, AChangedLineRedrawsJustTheShownLinesItReachesMixedAtItsEnds) {
  const PictureRect rect{40, 30, 720, 540};
  scaler_.Resize(800, 600, rect);
  scaler_.Draw(picture_, 0, PictureHeight - 1);
  PaintLine(101, 0xFFFFFFFF);  // 136.35 to 137.7 shown lines
  SharpScaler::Lines lines = scaler_.Draw(picture_, 101, 101);
  EXPECT_EQ(lines.First, rect.Y + 136);
  EXPECT_EQ(lines.Last, rect.Y + 137);
  EXPECT_EQ(At(rect.X + 360, rect.Y + 135), 0xFF000000u);
  EXPECT_EQ(At(rect.X + 360, rect.Y + 136), Grey(166));  // 0.65 of it white
  EXPECT_EQ(At(rect.X + 360, rect.Y + 137), Grey(256 - 77));
  EXPECT_EQ(At(rect.X + 360, rect.Y + 138), 0xFF000000u);
  EXPECT_EQ(At(20, 300), 0xFF000000u);  // beside the picture
  EXPECT_EQ(At(39, rect.Y + 136), 0xFF000000u);
}

TEST_F(SharpScalerDrawing, AMixedLineWeighsEachColourOfEachPixelApart) {
  // Lines 100 and 101 in colours that differ in every channel and from pixel to pixel, the last
  // pixels as well, so that a channel or a pixel mixed with the wrong one shows.
  auto colourOf = [](int line, int x) {
    auto part = [&](int salt) { return static_cast<uint32_t>((x * (7 + salt) + line * 53 + salt * 31) % 256); };
    return 0xFF000000u | part(1) << 16 | part(2) << 8 | part(3);
  };
  for (int line : {100, 101})
    for (int x = 0; x < PictureWidth; ++x) picture_[static_cast<size_t>(line * PictureWidth + x)] = colourOf(line, x);
  scaler_.Resize(720, 540, {0, 0, 720, 540});
  scaler_.Draw(picture_, 0, PictureHeight - 1);
  const int shown = 136;  // 0.35 of it line 100, 0.65 line 101
  const SourceShare share = SharpShares(PictureHeight, 540)[shown];
  ASSERT_EQ(share.From, 100);
  const auto weight = static_cast<uint32_t>(share.Weight);
  for (int x = 0; x < PictureWidth; ++x) {
    uint32_t expected = 0xFF000000u;
    for (int shift : {0, 8, 16}) {
      uint32_t first = colourOf(100, x) >> shift & 0xFF;
      uint32_t second = colourOf(101, x) >> shift & 0xFF;
      expected |= ((first * (256 - weight) + second * weight + 128) >> 8) << shift;
    }
    ASSERT_EQ(At(x, shown), expected) << "pixel " << x;
  }
}

TEST_F(SharpScalerDrawing, ColumnsAreWidenedByAWholeFactorAndMixedAtTheirEndsBetweenWholeFactors) {
  picture_[5] = 0xFFFF0000;  // column 5 of line 0
  scaler_.Resize(1440, 1080, {0, 0, 1440, 1080});
  scaler_.Draw(picture_, 0, PictureHeight - 1);
  EXPECT_EQ(At(9, 0), 0xFF000000u);
  EXPECT_EQ(At(10, 0), 0xFFFF0000u);
  EXPECT_EQ(At(11, 0), 0xFFFF0000u);
  EXPECT_EQ(At(12, 0), 0xFF000000u);

  scaler_.Resize(1001, 751, {0, 0, 1001, 751});  // 1.39 shown columns a picture column: 6.95 to 8.34
  scaler_.Draw(picture_, 0, PictureHeight - 1);
  EXPECT_EQ(At(5, 0), 0xFF000000u);
  EXPECT_EQ(At(6, 0), 0xFF0C0000u);  // 0.05 of it red
  EXPECT_EQ(At(7, 0), 0xFFFF0000u);
  EXPECT_EQ(At(8, 0), 0xFF570000u);  // 0.34
  EXPECT_EQ(At(9, 0), 0xFF000000u);
}

}  // namespace
}  // namespace zz
