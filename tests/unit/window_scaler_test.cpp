// How the window scales its picture: whole columns, lines repeated and then smoothed to 4:3, only
// the lines a change reaches drawn again.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "hosts/window/picture_scaler.h"
#include "hosts/display/rasteriser.h"

namespace zz {
namespace {

// Checks the scaler from its plan to its pixels. LineSourcesFor names for each shown line the
// picture lines it is made of and the weight of the lower one, and PictureScaler draws by such a
// plan into a buffer of the window's size. The fixture's picture is painted first, then Resize
// sets the layout, then Draw takes over a range of picture lines and tells which window lines it
// touched.
TEST(WindowScaler, ShownLinesComeFromOneLineOrTwoNeighboursInOrderAndMissNone) {
  for (int height : {540, 1080, 1620, 2160}) {
    std::vector<LineSource> lines = LineSourcesFor(height);
    ASSERT_EQ(lines.size(), static_cast<size_t>(height));
    EXPECT_EQ(lines.front(), (LineSource{0, 0, 0})) << height;
    EXPECT_EQ(lines.back(), (LineSource{399, 399, 0})) << height;
    std::set<int> seen;
    int pure = 0;
    for (size_t y = 0; y < lines.size(); ++y) {
      const LineSource& line = lines[y];
      EXPECT_TRUE(line.Lower == line.Upper || line.Lower == line.Upper + 1) << height << " line " << y;
      // A weight of 0 and a single source line must go together, since the drawing test below
      // takes weight 0 to mean an unmixed copy.
      EXPECT_EQ(line.Weight == 0, line.Lower == line.Upper) << height << " line " << y;
      if (y > 0) {
        EXPECT_GE(line.Upper, lines[y - 1].Upper) << height << " line " << y;
      }
      seen.insert(line.Upper);
      seen.insert(line.Lower);
      pure += line.Weight == 0;
    }
    EXPECT_EQ(seen.size(), 400u) << height;
    // Sharp: most shown lines are copies, and more of them the larger the picture.
    EXPECT_GT(pure, height / 2) << height;
  }
}

TEST(WindowScaler, ASmallWindowTakesTheNearestLine) {
  std::vector<LineSource> lines = LineSourcesFor(300);
  for (int y : {0, 1, 2, 3, 150, 299})
    EXPECT_EQ(lines[static_cast<size_t>(y)], (LineSource{y * 4 / 3, y * 4 / 3, 0})) << y;
}

class WindowScalerDrawing : public ::testing::Test {
 protected:
  WindowScalerDrawing() : picture_(static_cast<size_t>(PictureWidth * PictureHeight), 0xFF000000) {}
  // Changes just the source picture; the scaler's pixels stay as they are until Draw is called for
  // this line.
  void PaintLine(int line, uint32_t colour) {
    for (int x = 0; x < PictureWidth; ++x) picture_[static_cast<size_t>(line * PictureWidth + x)] = colour;
  }
  uint32_t At(int x, int y) const { return scaler_.Pixels()[static_cast<size_t>(y * scaler_.Width() + x)]; }

  std::vector<uint32_t> picture_;
  PictureScaler scaler_;
};

TEST_F(WindowScalerDrawing, AChangedLineRedrawsJustTheShownLinesItReachesBlendedAtItsSeams) {
  const PictureRect rect = PictureIn(800, 600);  // 720 x 540 at 40, 30
  scaler_.Resize(800, 600, rect);
  scaler_.Draw(picture_, 0, PictureHeight - 1);
  PaintLine(100, 0xFFFFFFFF);
  PictureScaler::Lines lines = scaler_.Draw(picture_, 100, 100);
  std::vector<LineSource> sources = LineSourcesFor(540);
  int expectedFirst = -1, expectedLast = -1;
  for (int y = 0; y < 540; ++y) {
    const LineSource& source = sources[static_cast<size_t>(y)];
    bool reaches = source.Upper == 100 || source.Lower == 100;
    if (reaches && expectedFirst < 0) expectedFirst = rect.Y + y;
    if (reaches) expectedLast = rect.Y + y;
    uint32_t shown = At(rect.X + 360, rect.Y + y);
    uint32_t expected = 0xFF000000u;
    if (reaches) {
      int part = source.Weight == 0 ? 256 : source.Upper == 100 ? 256 - source.Weight : source.Weight;
      uint32_t grey = static_cast<uint32_t>((255 * part + 128) >> 8);
      expected |= grey << 16 | grey << 8 | grey;
    }
    EXPECT_EQ(shown, expected) << y;
  }
  // Lines are counted from the top of the window, not of the picture, so the expected values
  // include rect.Y.
  EXPECT_EQ(lines.First, expectedFirst);
  EXPECT_EQ(lines.Last, expectedLast);
  EXPECT_EQ(At(20, 300), 0xFF000000u);  // beside the picture
  EXPECT_EQ(At(39, rect.Y + 74), 0xFF000000u);
}

TEST_F(WindowScalerDrawing, ColumnsAreWidenedByTheWholeFactor) {
  scaler_.Resize(1440, 1080, PictureIn(1440, 1080));
  // At factor 2, picture column 5 covers window columns 10 and 11. Columns 9 and 12 must stay
  // black, which shows that no colour is mixed sideways.
  picture_[static_cast<size_t>(0 * PictureWidth + 5)] = 0xFFFF0000;
  scaler_.Draw(picture_, 0, PictureHeight - 1);
  EXPECT_EQ(At(9, 0), 0xFF000000u);
  EXPECT_EQ(At(10, 0), 0xFFFF0000u);
  EXPECT_EQ(At(11, 0), 0xFFFF0000u);
  EXPECT_EQ(At(12, 0), 0xFF000000u);
}

}  // namespace
}  // namespace zz
