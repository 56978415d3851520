// What the end-to-end tests share: the program under test, its screens' landmarks, the restore check,
// the ways to the main menu and out.
#pragma once

#include <gtest/gtest.h>
#include <vterm.h>

#include <string>
#include <string_view>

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

// The parameters of the last colour and attribute sequence (SGR) in `out`, with a lone 0 taken as
// none: empty where it ends them all, as sgr0 does.
inline std::string LastSgr(const std::string& out) {
  for (size_t at = out.rfind("\x1b["); at != std::string::npos; at = at == 0 ? std::string::npos : out.rfind("\x1b[", at - 1)) {
    size_t end = out.find_first_not_of("0123456789;:", at + 2);
    if (end == std::string::npos || out[end] != 'm') continue;
    std::string parameters = out.substr(at + 2, end - at - 2);
    return parameters == "0" ? "" : parameters;
  }
  return "";
}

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
  EXPECT_EQ(LastSgr(out), "") << "colours or attributes are left on";
}

// Where the host's own `text` shows, its glyphs are in colours of their own, both set and apart:
// readable whatever the terminal's own text colour is. An empty string where it does, else what is wrong.
inline std::string OwnColoursOf(const PtyTerminal& terminal, std::string_view text) {
  for (int row = 1; row <= terminal.Rows(); ++row) {
    std::string line = terminal.TextAt(1, row, terminal.Columns());
    size_t at = line.find(text);
    if (at == std::string::npos) continue;
    int column = 1;  // the cell where the text starts: count the characters before it
    for (size_t i = 0; i < at; ++i) column += (static_cast<unsigned char>(line[i]) & 0xC0) != 0x80;
    const Cell cell = terminal.CellAt(column, row);
    if (cell.Foreground < 0 || cell.Background < 0 || cell.Foreground == cell.Background)
      return "\"" + std::string(text) + "\" in " + std::to_string(cell.Foreground) + " on " +
             std::to_string(cell.Background) + " (-1: the terminal's own)";
    return "";
  }
  return "\"" + std::string(text) + "\" not shown";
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
