// The two pages of instructions.
#pragma once

#include <cstdint>

namespace zz {

struct ScreenContext;

// Page 1 first; Down and Up (or a click on the arrow box) turn the pages, Enter or a right click
// returns to the main menu from either page.
void InstructionsScreen(ScreenContext& screen);

// Each draws its page completely, sets lastKey to "1" so that the key that turned the page does not
// act again, and leaves the mouse pointer visible.
void DrawInstructionsPage1(ScreenContext& screen, uint8_t& lastKey);
void DrawInstructionsPage2(ScreenContext& screen, uint8_t& lastKey);

}  // namespace zz
