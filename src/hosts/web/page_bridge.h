// What the program and the page's script (page/*.js) hand each other: the kinds of input the page
// queues, and the screen the canvas shows as the script reads it from the program's memory. The
// script names the same numbers once, in its Bridge table (page/input_queue.js); the checks below
// hold this side to that table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/video_memory.h"

namespace zz {

// The kinds of input the page queues, each with up to PageInputNumbers numbers and a key's name.
enum class PageInput : int {
  None = 0,     // nothing is queued
  KeyDown = 1,  // modifiers (HeldModifier bits); the typed text as a code point
  KeyUp = 2,    // (the key's name alone)
  Pointer = 3,  // x, y on the 720 x 400 picture, buttons (bit 0 left, 1 right, 2 middle), over it,
                // from a mouse (not a finger or a pen)
  Text = 4,     // a character typed without a key (a touch screen's keyboard), as a code point
  CanvasResized = 5,  // the canvas has a new size in its own pixels (the program asks for it)
};
inline constexpr int PageInputNumbers = 5;

// How the wait at the end of a session ends: the player asks for another game or a recording to be
// watched, or the canvas has a new size to draw the last picture at (the wait goes on).
enum class PageEndWait : int { Play = 0, Replay = 1, CanvasResized = 2 };
inline constexpr int PageKeyNameBytes = 32;

// What the canvas shows, for the page's tests and for whoever looks closer: the video memory and
// what was drawn over it, as of the last picture.
struct ShownScreen {
  std::array<uint8_t, ScreenBytes> Cells{};
  int32_t PointerCell = -1;
  uint8_t BlinkOn = 1;
  uint8_t CursorShown = 0;
  uint8_t CursorColumn = 1;
  uint8_t CursorRow = 1;
  uint8_t CursorStart = 6;
  uint8_t CursorEnd = 7;
};

// The offsets the script's Bridge.Shown reads.
static_assert(offsetof(ShownScreen, Cells) == 0 && ScreenBytes == 4000);
static_assert(offsetof(ShownScreen, PointerCell) == 4000);
static_assert(offsetof(ShownScreen, BlinkOn) == 4004 && offsetof(ShownScreen, CursorShown) == 4005);
static_assert(offsetof(ShownScreen, CursorColumn) == 4006 && offsetof(ShownScreen, CursorRow) == 4007);
static_assert(offsetof(ShownScreen, CursorStart) == 4008 && offsetof(ShownScreen, CursorEnd) == 4009);
static_assert(sizeof(ShownScreen) >= 4010);

}  // namespace zz
