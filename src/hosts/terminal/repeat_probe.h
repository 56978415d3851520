// Whether the terminal repeats a character as its entry says (rep): not all that call themselves
// xterm do (urxvt ignores the sequence), and the screens would pile up there. Asked by writing a
// character and its repeat on the third row and asking where the cursor stands (u7); a terminal
// without rep has it one cell after the character. The third row, so that an answer that comes too
// late reads as no key, and a key that comes before the answer is not taken for it (xterm's F3 with
// modifiers is a report of row 1).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "hosts/terminal/terminal_capabilities.h"

namespace zz {

// The bytes that ask; empty without a way to ask (u7, and u6: the terminal has a form of answer).
std::string RepeatQuestion(const TerminalCapabilities& caps);

// What the terminal sent since the question says: whether rep works, once a whole report of the
// cursor on the question's row ("\x1b[row;columnR") has come; nothing before.
std::optional<bool> RepeatAnswer(std::string_view answer);

}  // namespace zz
