// Text the program leaves on the console as DOS writes it, for the hosts that show a runtime error in
// their own picture.
#pragma once

#include <string_view>

#include "platform/machine.h"

namespace zz {

// What DOS does with text written to the console: each character into the cell at the cursor, with
// the attribute the cell has; a line end goes to the start of the next line, the screen scrolling up
// at the bottom.
void TypeAtCursor(VideoMemory& video, TextCursor& cursor, std::string_view text);

}  // namespace zz
