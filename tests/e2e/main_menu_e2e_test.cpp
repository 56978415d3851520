// The program in a real terminal emulator: the calibration, the main menu reached by keys and the
// mouse, the screen centred in a larger terminal, and the orderly end.
#include <functional>
#include <string>

#include "e2e/e2e.h"

namespace zz::test {
namespace {

using namespace std::chrono_literals;

constexpr const char* HighScoresTitle = "DIE BESTEN 10 ZICKZACK-SPIELER";
constexpr const char* InstructionsTitle = "SPIELANLEITUNG VON ZICKZACK";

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

  // Items chosen by hot keys, extended keys and the mouse, each screen left again by key or mouse.
  struct Visit {
    const char* What;
    std::function<void()> Choose;
    const char* Landmark;
    std::function<void()> Leave;
  };
  const Visit visits[] = {
      {"hot key b, left by a right click", [&] { terminal.Send("b"); }, HighScoresTitle,
       [&] { terminal.Click(40, 12, RightButton); }},
      {"click on BESTENLISTE (x 248, y 120), left by Enter", [&] { terminal.Click(32, 16); }, HighScoresTitle,
       [&] { terminal.Send("\r"); }},
      {"tap on BESTENLISTE, press and release in one piece", [&] { terminal.Send("\x1b[<0;32;16M\x1b[<0;32;16m"); },
       HighScoresTitle, [&] { terminal.Send("\r"); }},
      {"F7 (0, 65 = A)", [&] { terminal.Send("\x1b[18~"); }, InstructionsTitle, [&] { terminal.Send("\r"); }},
  };
  for (const Visit& visit : visits) {
    SCOPED_TRACE(visit.What);
    visit.Choose();
    ASSERT_TRUE(terminal.WaitUntil([&] { return terminal.Contains(visit.Landmark); }, 3s)) << terminal.Dump();
    terminal.Pump(100ms);  // a player's moment: a tap's button is seen down for 20 ms
    visit.Leave();
    ASSERT_TRUE(terminal.WaitForText(16, 3, Welcome, 3s)) << terminal.Dump();
  }

  // The Down arrow in application mode reads as 0 and then 80, a P: the password screen. Its entry
  // field shows the hardware cursor where the typing goes.
  terminal.Send("\x1bOB");
  ASSERT_TRUE(terminal.WaitUntil([&] { return terminal.Contains("PASSWORT-EINGABE"); }, 3s)) << terminal.Dump();
  EXPECT_FALSE(terminal.CurrentModes().CursorVisible);
  terminal.Click(20, 22);  // EINGEBEN: x 152, y 168
  ASSERT_TRUE(terminal.WaitUntil([&] { return terminal.CurrentModes().CursorVisible; }, 3s)) << terminal.Dump();
  EXPECT_EQ(terminal.CursorPosition(), std::make_pair(37, 16));
  terminal.Send("42");
  EXPECT_TRUE(terminal.WaitForText(37, 16, "42", 2s)) << terminal.Dump();
  EXPECT_TRUE(terminal.WaitUntil([&] { return terminal.CursorPosition() == std::make_pair(39, 16); }, 2s));
  terminal.Send("\r");
  EXPECT_TRUE(terminal.WaitUntil([&] { return !terminal.CurrentModes().CursorVisible; }, 2s));
  terminal.Click(45, 22);  // HAUPTMENÜ: x 352, y 168
  ASSERT_TRUE(terminal.WaitForText(16, 3, Welcome, 3s)) << terminal.Dump();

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
