// Asking the terminal for room: terminal emulators of the xterm family (xterm, and those built on VTE
// such as GNOME Terminal) take the window-size control sequence CSI 8 ; rows ; columns t and resize
// their window. Others ignore it or could misread it, and are never sent it.
#pragma once

#include <string>
#include <string_view>

#include "hosts/terminal/terminal_session.h"

namespace zz {

// The control sequence that asks a terminal of type `term` and size `now` to grow to at least
// `wanted` (never shrinking either side); empty where it fits already or the type takes no such
// request.
std::string SizeRequest(std::string_view term, TerminalSize now, TerminalSize wanted);

}  // namespace zz
