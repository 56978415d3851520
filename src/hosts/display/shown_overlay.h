// What a host shows over the video memory (the mouse driver's pointer and the hardware cursor), and
// the picture of the screen at a moment.
#pragma once

#include <cstdint>

#include "platform/machine.h"

namespace zz {

struct ShownOverlay {
  int PointerCell = -1;  // 0 .. 1999 where the driver shows its pointer, -1 for none
  bool CursorVisible = false;
  int CursorColumn = 0;
  int CursorRow = 0;
  uint8_t CursorStart = 0;  // the cursor's shape as the BIOS was given it
  uint8_t CursorEnd = 0;
  bool operator==(const ShownOverlay&) const = default;
};

// One picture as it is to be shown.
struct ShownPicture {
  const VideoMemory* Video = nullptr;
  ShownOverlay Overlay;
  bool BlinkOn = true;   // the phase in which blinking characters are seen
  bool CursorOn = true;  // the phase in which the VGA's blinking cursor is seen
  bool Whole = false;    // drawn whole, whatever was shown before
};

inline ShownOverlay OverlayOf(Machine& machine) {
  ShownOverlay overlay;
  const MouseDriver& mouse = machine.Mouse();
  if (mouse.PointerVisible()) overlay.PointerCell = mouse.Y() / 8 * ScreenColumns + mouse.X() / 8;
  const TextCursor& cursor = machine.Cursor();
  overlay.CursorVisible = cursor.Visible();
  if (overlay.CursorVisible) {
    overlay.CursorColumn = cursor.Column;
    overlay.CursorRow = cursor.Row;
    overlay.CursorStart = cursor.StartLine;
    overlay.CursorEnd = cursor.EndLine;
  }
  return overlay;
}

}  // namespace zz
