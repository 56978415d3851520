/*
 * Works in whole pixels to place the 4:3 picture in a window and to map a window point back to a
 * text cell.
 */
#include "hosts/window/picture_layout.h"

#include <algorithm>

#include "platform/video_memory.h"

namespace zz {

int WholeFactorFor(int width, int height) { return std::max(1, std::min(width / ShownWidth, height / ShownHeight)); }

PictureRect PictureIn(int windowWidth, int windowHeight) {
  PictureRect picture;
  if (windowWidth >= ShownWidth && windowHeight >= ShownHeight) {
    int factor = WholeFactorFor(windowWidth, windowHeight);
    picture.Width = ShownWidth * factor;
    picture.Height = ShownHeight * factor;
  } else {
    // A 600 x 500 window gives min(600, 666) = 600 wide and 450 high; the floor of 1 keeps CellAt
    // from dividing by zero.
    picture.Width = std::max(1, std::min(windowWidth, windowHeight * 4 / 3));
    picture.Height = std::max(1, picture.Width * 3 / 4);
  }
  picture.X = (windowWidth - picture.Width) / 2;
  picture.Y = (windowHeight - picture.Height) / 2;
  return picture;
}

CellUnder CellAt(const PictureRect& picture, int x, int y) {
  int dx = x - picture.X;
  int dy = y - picture.Y;
  CellUnder cell;
  // Judged before clamping, since the column and row below are forced into range even for points
  // outside.
  cell.OverPicture = dx >= 0 && dy >= 0 && dx < picture.Width && dy < picture.Height;
  cell.Column = std::clamp(dx * ScreenColumns / picture.Width + 1, 1, ScreenColumns);
  cell.Row = std::clamp(dy * ScreenRows / picture.Height + 1, 1, ScreenRows);
  return cell;
}

}  // namespace zz
