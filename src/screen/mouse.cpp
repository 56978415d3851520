#include "screen/mouse.h"

#include "platform/machine.h"
#include "startup/program.h"

namespace zz {

namespace {
// Hands the four words to the driver and takes back what it leaves in the registers.
void CallDriver(Program& program, uint16_t service) {
  MouseState& mouse = program.mouse;
  mouse.Service = service;
  MouseRegisters registers{mouse.Service, mouse.Buttons, mouse.PointerX, mouse.PointerY};
  program.machine.Interrupt33(registers);
  mouse.Service = registers.Ax;
  mouse.Buttons = registers.Bx;
  mouse.PointerX = registers.Cx;
  mouse.PointerY = registers.Dx;
}
}  // namespace

void MouseReset(Program& program) { CallDriver(program, 0); }
void MouseShow(Program& program) { CallDriver(program, 1); }
void MouseHide(Program& program) { CallDriver(program, 2); }
void MouseRead(Program& program) { CallDriver(program, 3); }

bool PointerInside(const MouseState& mouse, const ClickArea& area) {
  return mouse.PointerX > area.Left && mouse.PointerX < area.Right && mouse.PointerY > area.Top &&
         mouse.PointerY < area.Bottom;
}

bool LeftClickIn(const MouseState& mouse, const ClickArea& area) {
  return mouse.Buttons == LeftButton && PointerInside(mouse, area);
}

}  // namespace zz
