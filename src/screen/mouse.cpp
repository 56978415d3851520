/*
 * Passes the shared MouseState through the machine's interrupt 33h and stores the returned
 * registers back into it. The hit tests look only at that record, so they see the pointer and
 * buttons as the last driver call left them.
 */
#include "screen/mouse.h"

#include "screen/screen_context.h"

namespace zz {

namespace {
// Hands the four words to the driver and takes back what it leaves in the registers.
void CallDriver(ScreenContext& screen, uint16_t service) {
  MouseState& mouse = screen.mouse;
  mouse.Service = service;
  MouseRegisters registers{mouse.Service, mouse.Buttons, mouse.PointerX, mouse.PointerY};
  screen.machine.Interrupt33(registers);
  mouse.Service = registers.Ax;
  mouse.Buttons = registers.Bx;
  mouse.PointerX = registers.Cx;
  mouse.PointerY = registers.Dx;
}
}  // namespace

void MouseReset(ScreenContext& screen) { CallDriver(screen, 0); }
void MouseShow(ScreenContext& screen) { CallDriver(screen, 1); }
void MouseHide(ScreenContext& screen) { CallDriver(screen, 2); }
void MouseRead(ScreenContext& screen) { CallDriver(screen, 3); }

bool PointerInside(const MouseState& mouse, const ClickArea& area) {
  return mouse.PointerX > area.Left && mouse.PointerX < area.Right && mouse.PointerY > area.Top &&
         mouse.PointerY < area.Bottom;
}

bool LeftClickIn(const MouseState& mouse, const ClickArea& area) {
  // The whole button word is compared: with left and right held it is 3, which is no click.
  return mouse.Buttons == LeftButton && PointerInside(mouse, area);
}

}  // namespace zz
