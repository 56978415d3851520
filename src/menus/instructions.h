// The two pages of instructions.
#pragma once

#include <cstdint>

namespace zz {

struct ScreenContext;

// Page 1 first; Down and Up (or a click on the arrow box) turn the pages, Enter or a right click
// returns to the main menu from either page.
void InstructionsScreen(ScreenContext& screen);

}  // namespace zz
