// The mouse driver behind interrupt 33h: held button state, pointer position, visibility counter.
#pragma once

#include <cstdint>

namespace zz {

// The four registers of an interrupt 33h call, in and out.
struct MouseRegisters {
  uint16_t Ax = 0;
  uint16_t Bx = 0;
  uint16_t Cx = 0;
  uint16_t Dx = 0;
};

class MouseDriver {
 public:
  static constexpr int ScreenWidthPixels = 640;
  static constexpr int ScreenHeightPixels = 200;

  explicit MouseDriver(bool installed) : installed_(installed) {}

  // Services 0 reset, 1 show, 2 hide, 3 read. Without a driver the registers come back unchanged.
  void Interrupt(MouseRegisters& registers);

  // What the host reports: buttons held (bit 0 left, bit 1 right, bit 2 middle) and the pixel position.
  void SetButtons(uint16_t buttons) { buttons_ = buttons; }
  void MoveTo(int x, int y);

  bool Installed() const { return installed_; }
  bool PointerVisible() const { return installed_ && visibility_ == 0; }
  int Visibility() const { return visibility_; }
  uint16_t Buttons() const { return buttons_; }
  int X() const { return x_; }
  int Y() const { return y_; }

 private:
  bool installed_;
  int visibility_ = -1;
  uint16_t buttons_ = 0;
  int x_ = ScreenWidthPixels / 2;
  int y_ = ScreenHeightPixels / 2;
};

}  // namespace zz
