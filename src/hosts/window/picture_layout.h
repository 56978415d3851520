// Where the 720 x 400 picture stands in the window: shown at 4:3, by a whole factor where one fits,
// centred; and which cell a point of the window lies over.
#pragma once

#include "hosts/display/sharp_scaler.h"

namespace zz {

// The largest whole factor of 720 x 540 that fits the area, at least 1.
int WholeFactorFor(int width, int height);

// The picture in a window of this size: the largest whole factor that fits, centred; a window too
// small even for factor 1 shows it as large as it can at 4:3.
PictureRect PictureIn(int windowWidth, int windowHeight);

// The cell under a point of the window, counted from 1; a point beside the picture counts as the
// nearest cell on its edge.
struct CellUnder {
  int Column = 1;
  int Row = 1;
  bool OverPicture = false;
};
CellUnder CellAt(const PictureRect& picture, int x, int y);

}  // namespace zz
