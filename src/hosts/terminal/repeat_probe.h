// Whether the terminal repeats a character as its entry says (rep): not all that call themselves
// xterm do (urxvt ignores the sequence), and the screens would pile up there. Asked by writing a
// character and its repeat on the third row and asking where the cursor stands (u7); a terminal
// without rep has it one cell after the character. The third row, so that the answer reads as no
// key, and a key is not taken for the answer (xterm's F3 with modifiers is a report of row 1).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "hosts/terminal/key_decoder.h"
#include "hosts/terminal/terminal_capabilities.h"

namespace zz {

// The bytes that ask; empty without a way to ask (u7, and u6: the terminal has a form of answer).
std::string RepeatQuestion(const TerminalCapabilities& caps);

// What a report of where the cursor stands says: nothing where it is of another row than the
// question's, else whether the repeat moved the cursor on.
std::optional<bool> RepeatAnswer(const CursorReport& report);

// The first whole report of the question's row ("\x1b[row;columnR") among the bytes the terminal
// sent, for a wait that reads them itself.
std::optional<CursorReport> QuestionRowReport(std::string_view sent);

}  // namespace zz
