// What the end-to-end tests share: the program under test, its screens' landmarks, the restore check,
// the ways to the main menu and out.
#pragma once

#include <gtest/gtest.h>
#include <vterm.h>

#include <string>

#include "pty/game_play.h"
#include "pty/pty_terminal.h"
#include "pty/screen_texts.h"

namespace zz::test {

// xterm palette numbers of the VGA colours the screens use.
inline constexpr int XtermBlack = 16;
inline constexpr int XtermYellow = 227;
inline constexpr int XtermWhite = 231;

inline constexpr int RightButton = 2;

// The calibration shows at once; the menu follows its 14 seconds (up to 17 at a minute's end).
inline constexpr Milliseconds StartTimeout{5000};
inline constexpr Milliseconds CalibrationTimeout{25000};
inline constexpr Milliseconds ExitTimeout{5000};

// The terminal as the program found it: main screen, cursor shown, no mouse reports, cooked input;
// the modes the program switched on are switched off again in the byte stream.
inline void ExpectRestored(const PtyTerminal& terminal) {
  EXPECT_FALSE(terminal.CurrentModes().AltScreen);
  EXPECT_TRUE(terminal.CurrentModes().CursorVisible);
  EXPECT_EQ(terminal.CurrentModes().Mouse, VTERM_PROP_MOUSE_NONE);
  EXPECT_TRUE(terminal.CookedInput());
  const std::string& out = terminal.Output();
  for (const char* mode : {"1003", "1006"}) {
    std::string on = std::string("\x1b[?") + mode + "h";
    std::string off = std::string("\x1b[?") + mode + "l";
    ASSERT_NE(out.rfind(on), std::string::npos) << mode << " was never switched on";
    EXPECT_GT(out.rfind(off), out.rfind(on)) << mode << " is left on";
  }
}

// Waits out the calibration; fatal when the main menu does not come.
inline void ReachMainMenu(PtyTerminal& terminal) {
  ASSERT_TRUE(terminal.WaitForText(16, 3, Welcome, CalibrationTimeout)) << terminal.Dump();
}

// From a running game: Esc, then A in the pause dialog.
inline void AbandonToMainMenu(PtyTerminal& terminal) { ASSERT_EQ(AbandonGame(terminal), "") << terminal.Dump(); }

// V on the main menu: the orderly end.
inline void LeaveProgram(PtyTerminal& terminal) {
  terminal.Send("v");
  EXPECT_EQ(terminal.WaitForExit(ExitTimeout), 0) << terminal.Dump();
  ExpectRestored(terminal);
}

}  // namespace zz::test
