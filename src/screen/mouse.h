// The program's whole access to the mouse: four driver services and the record they go through.
#pragma once

#include <cstdint>

namespace zz {

struct ScreenContext;

// The four words handed to the driver in AX, BX, CX, DX and read back after the call.
struct MouseState {
  uint16_t Service = 0;
  uint16_t Buttons = 0;   // after MouseRead: bit 0 left, bit 1 right, bit 2 middle
  uint16_t PointerX = 0;  // pixels, 8 per column
  uint16_t PointerY = 0;  // pixels, 8 per row
};

inline constexpr uint16_t LeftButton = 1;
inline constexpr uint16_t RightButton = 2;

void MouseReset(ScreenContext& screen);
void MouseShow(ScreenContext& screen);
void MouseHide(ScreenContext& screen);
void MouseRead(ScreenContext& screen);

// A click area of a screen in driver pixels; its four bounds belong to none of it.
struct ClickArea {
  int Left, Top, Right, Bottom;
};

// True when the pointer lies strictly inside the area.
bool PointerInside(const MouseState& mouse, const ClickArea& area);

// The left button alone, held with the pointer inside the area: a click on it.
bool LeftClickIn(const MouseState& mouse, const ClickArea& area);

}  // namespace zz
