// Where the window shows its picture and which cell the mouse is over.
#include <gtest/gtest.h>

#include "hosts/window/picture_layout.h"

namespace zz {
namespace {

// Checks the geometry that links window and picture: PictureIn places the picture, WholeFactorFor
// picks the first window's size, and CellAt turns a window point back into a text cell. One pixel
// decides the factor: 1440 x 1080 holds twice 720 x 540, while 1439 falls back to factor 1 with a
// left margin of (1439 - 720) / 2 = 359.
TEST(WindowLayout, TheLargestWholeFactorAt4To3CentredOrAsLargeAsFitsInASmallWindow) {
  struct Case {
    int Width, Height;
    PictureRect Picture;
  };
  const Case cases[] = {
      {720, 540, {0, 0, 720, 540}},       {800, 600, {40, 30, 720, 540}},   {1440, 1080, {0, 0, 1440, 1080}},
      {1920, 1080, {240, 0, 1440, 1080}}, {1439, 1080, {359, 270, 720, 540}}, {2160, 1700, {0, 40, 2160, 1620}},
      {640, 480, {0, 0, 640, 480}},       {400, 600, {0, 150, 400, 300}},   {800, 500, {67, 0, 666, 499}},
  };
  for (const Case& c : cases) EXPECT_EQ(PictureIn(c.Width, c.Height), c.Picture) << c.Width << "x" << c.Height;
}

// The tighter side decides, so a height of 1050 allows just factor 1. A display too small for 720
// x 540 still gets 1, not 0.
TEST(WindowLayout, TheFirstWindowTakesTheLargestWholeFactorTheDisplayHasRoomFor) {
  EXPECT_EQ(WholeFactorFor(1920, 1050), 1);
  EXPECT_EQ(WholeFactorFor(1920, 1080), 2);
  EXPECT_EQ(WholeFactorFor(3840, 2100), 3);
  EXPECT_EQ(WholeFactorFor(640, 480), 1);
}

TEST(WindowLayout, APointOfTheWindowLiesOverTheCellThatShowsThere) {
  const PictureRect picture{40, 30, 720, 540};  // 9 x 21.6 pixels a cell
  struct Case {
    int X, Y;
    CellUnder Cell;
  };
  // Column 2 starts at 40 + 9 = 49 and row 2 at 52, the first whole pixel past 30 + 21.6. Points
  // beside the picture take the nearest cell with OverPicture false.
  const Case cases[] = {
      {40, 30, {1, 1, true}},    {48, 51, {1, 1, true}},     {49, 52, {2, 2, true}},  {759, 569, {80, 25, true}},
      {39, 30, {1, 1, false}},   {760, 300, {80, 13, false}}, {400, 0, {41, 1, false}}, {0, 799, {1, 25, false}},
  };
  for (const Case& c : cases) {
    CellUnder cell = CellAt(picture, c.X, c.Y);
    EXPECT_EQ(cell.Column, c.Cell.Column) << c.X << "," << c.Y;
    EXPECT_EQ(cell.Row, c.Cell.Row) << c.X << "," << c.Y;
    EXPECT_EQ(cell.OverPicture, c.Cell.OverPicture) << c.X << "," << c.Y;
  }
}

}  // namespace
}  // namespace zz
