#include "platform/mouse_driver.h"

#include <algorithm>

namespace zz {

void MouseDriver::MoveTo(int x, int y) {
  x_ = std::clamp(x, 0, ScreenWidthPixels - 1);
  y_ = std::clamp(y, 0, ScreenHeightPixels - 1);
}

void MouseDriver::Interrupt(MouseRegisters& registers) {
  if (!installed_) return;
  switch (registers.Ax) {
    case 0:  // reset: pointer hidden and centred; status FFFFh and two buttons
      visibility_ = -1;
      x_ = ScreenWidthPixels / 2;
      y_ = ScreenHeightPixels / 2;
      registers.Ax = 0xFFFF;
      registers.Bx = 2;
      break;
    case 1:  // show: the counter never climbs above 0
      if (visibility_ < 0) ++visibility_;
      break;
    case 2:  // hide
      --visibility_;
      break;
    case 3:  // read buttons and position
      registers.Bx = buttons_;
      registers.Cx = static_cast<uint16_t>(x_);
      registers.Dx = static_cast<uint16_t>(y_);
      break;
    default:
      break;
  }
}

}  // namespace zz
