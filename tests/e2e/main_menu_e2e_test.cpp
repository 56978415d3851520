// The program in a real terminal emulator: the calibration, the main menu reached by keys and the
// mouse, the screen centred in a larger terminal, and the orderly end.
#include <functional>
#include <string>

#include "e2e/e2e.h"

namespace zz::test {
namespace {

using namespace std::chrono_literals;

// The menu draws itself afresh after an item returns; until the ticker's first step its row is blank.
bool TickerBlank(const PtyTerminal& terminal, int left = 0, int top = 0) {
  return terminal.TextAt(4 + left, 24 + top, 74) == std::string(74, ' ');
}

TEST(MainMenuInTerminal, CalibrationThenMenuWorkedByKeysAndMouseThenOrderlyEnd) {
  PlayDirectory play;
  PtyTerminal terminal(ZZ_BINARY, play.Path());

  ASSERT_TRUE(terminal.WaitForText(22, 10, CalibrationText, StartTimeout)) << terminal.Dump();
  ASSERT_TRUE(terminal.WaitForText(33, 15, PleaseWait, 1s)) << terminal.Dump();
  EXPECT_EQ(terminal.CellAt(22, 10).Foreground, XtermWhite);
  EXPECT_EQ(terminal.CellAt(22, 10).Background, XtermBlack);
  EXPECT_TRUE(terminal.CurrentModes().AltScreen);
  EXPECT_FALSE(terminal.CurrentModes().CursorVisible);
  EXPECT_EQ(terminal.CurrentModes().Mouse, VTERM_PROP_MOUSE_MOVE);
  // Attribute 143 blinks: both lines vanish and come back.
  EXPECT_TRUE(terminal.WaitUntil([&] {
    return terminal.TextAt(22, 10, 37) == std::string(37, ' ') && terminal.TextAt(33, 15, 15) == std::string(15, ' ');
  }, 1500ms)) << terminal.Dump();
  EXPECT_TRUE(terminal.WaitForText(22, 10, CalibrationText, 1500ms)) << terminal.Dump();

  ASSERT_TRUE(terminal.WaitForText(16, 3, Welcome, CalibrationTimeout)) << terminal.Dump();
  EXPECT_EQ(terminal.CellAt(16, 3).Foreground, XtermYellow);

  // Every item but VERLASSEN comes straight back to the menu for now.
  struct Choice {
    const char* What;
    std::function<void()> Make;
  };
  const Choice choices[] = {
      {"hot key b", [&] { terminal.Send("b"); }},
      {"click on BESTENLISTE", [&] { terminal.Click(32, 16); }},
      {"tap on SPIELEN, press and release in one piece", [&] { terminal.Send("\x1b[<0;9;16M\x1b[<0;9;16m"); }},
      {"Down arrow in application mode (0, 80 = P)", [&] { terminal.Send("\x1bOB"); }},
      {"End (0, 79 = O)", [&] { terminal.Send("\x1b[F"); }},
      {"F7 (0, 65 = A)", [&] { terminal.Send("\x1b[18~"); }},
  };
  for (const Choice& choice : choices) {
    SCOPED_TRACE(choice.What);
    ASSERT_TRUE(terminal.WaitUntil([&] { return !TickerBlank(terminal); }, 2s)) << terminal.Dump();
    choice.Make();
    EXPECT_TRUE(terminal.WaitUntil([&] { return TickerBlank(terminal); }, 2s)) << terminal.Dump();
  }

  // Shift+F3 reads as 0 and then 86, a V.
  terminal.Send("\x1b[1;2R");
  EXPECT_EQ(terminal.WaitForExit(ExitTimeout), 0) << terminal.Dump();
  ExpectRestored(terminal);
}

TEST(MainMenuInTerminal, CentredInALargerTerminalWithTheMouseMappedToTheScreen) {
  PlayDirectory play;
  PtyTerminal terminal(ZZ_BINARY, play.Path(), 100, 31);
  const int left = 10;
  const int top = 3;

  ASSERT_TRUE(terminal.WaitForText(22 + left, 10 + top, CalibrationText, StartTimeout)) << terminal.Dump();
  ASSERT_TRUE(terminal.WaitForText(16 + left, 3 + top, Welcome, CalibrationTimeout)) << terminal.Dump();
  EXPECT_EQ(terminal.CellAt(1, 1).Background, XtermBlack);
  EXPECT_EQ(terminal.TextAt(1, 1 + top, left), std::string(left, ' '));
  EXPECT_EQ(terminal.TextAt(1 + left, 1 + top, 1), "┌");

  // The pointer follows the mouse as an inverted cell: the white frame turns black on light grey.
  terminal.Send("\x1b[<35;" + std::to_string(1 + left) + ";" + std::to_string(10 + top) + "M");
  EXPECT_TRUE(terminal.WaitUntil([&] { return terminal.CellAt(1 + left, 10 + top).Background == 248; }, 2s))
      << terminal.Dump();
  EXPECT_EQ(terminal.CellAt(1 + left, 10 + top).Foreground, XtermBlack);
  EXPECT_EQ(terminal.TextAt(1 + left, 10 + top, 1), "│");

  // A right click on VERLASSEN selects nothing; a left click there (x 432, y 144) ends the program.
  terminal.SendMouse(2, 55 + left, 19 + top, true);
  terminal.Pump(300ms);
  terminal.SendMouse(2, 55 + left, 19 + top, false);
  terminal.Pump(300ms);
  ASSERT_TRUE(terminal.Running());
  terminal.Click(55 + left, 19 + top);
  EXPECT_EQ(terminal.WaitForExit(ExitTimeout), 0) << terminal.Dump();
  ExpectRestored(terminal);
}

}  // namespace
}  // namespace zz::test
