// The page's canvas: the picture in the screen's own pixels, scaled sharp to the size the page gives
// the canvas. It outlives each session's host, so that the last picture is drawn again at a new
// size while the page shows the end of a session.
#pragma once

#include <bitset>
#include <cstdint>
#include <vector>

#include "hosts/display/rasteriser.h"
#include "hosts/display/sharp_scaler.h"

namespace zz {

class PageCanvas {
 public:
  // The one canvas of the page.
  static PageCanvas& OfPage();

  // Takes the canvas's size from the page; whether it changed, which leaves the canvas blank.
  bool Fit();
  // Puts the changed lines of `picture` (0xAARRGGBB, 720 x 400) on the canvas.
  void Put(const std::vector<uint32_t>& picture, const std::bitset<PictureHeight>& lines);
  // Puts the picture last put on the canvas again, whole.
  void PutAgain();

 private:
  PageCanvas();
  void Convert(const std::vector<uint32_t>& picture, int first, int last);
  // Puts the lines `first` to `last` of the picture, scaled; `pictureDone` when the picture is whole.
  void PutScaled(int first, int last, bool pictureDone);

  std::vector<uint32_t> picture_;  // in the canvas's order of colours
  SharpScaler scaler_;             // and scaled to the canvas's size
};

}  // namespace zz
