// What every screen draws and reads through: the machine, the console on it, the video segment with
// the dialogs' screen copy, and the mouse record.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/machine.h"
#include "platform/video_memory.h"
#include "screen/console.h"
#include "screen/mouse.h"
#include "screen/text_screen.h"

namespace zz {

using ScreenCopy = std::array<uint8_t, ScreenBytes>;

struct ScreenContext {
  explicit ScreenContext(Machine& pc) : machine(pc), console(pc) {}

  Machine& machine;
  Console console;
  uint16_t VideoSegment = 0;
  std::unique_ptr<ScreenCopy> ScreenBuffer;  // allocated by a dialog around SaveScreen/RestoreScreen
  MouseState mouse;
};

}  // namespace zz
