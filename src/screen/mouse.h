// The program's whole access to the mouse: four driver services and the record they go through.
#pragma once

#include <cstdint>

namespace zz {

struct Program;

// The four words handed to the driver in AX, BX, CX, DX and read back after the call.
struct MouseState {
  uint16_t Service = 0;
  uint16_t Buttons = 0;   // after MouseRead: bit 0 left, bit 1 right, bit 2 middle
  uint16_t PointerX = 0;  // pixels, 8 per column
  uint16_t PointerY = 0;  // pixels, 8 per row
};

inline constexpr uint16_t LeftButton = 1;
inline constexpr uint16_t RightButton = 2;

void MouseReset(Program& program);
void MouseShow(Program& program);
void MouseHide(Program& program);
void MouseRead(Program& program);

// True when the pointer lies strictly inside the rectangle (bounds excluded on all four sides).
bool PointerInside(const MouseState& mouse, int left, int top, int right, int bottom);

}  // namespace zz
