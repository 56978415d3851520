// The screens behind the main menu in a real terminal, each reached by its hot key and left again:
// the high-score pages switched by clicks on their arrow boxes, a profile chosen and activated in
// the options, the instructions' pages, and the password that starts a game at level 10.
#include <fstream>
#include <iterator>
#include <string>

#include "e2e/e2e.h"
#include "game/level_passwords.h"

namespace zz::test {
namespace {

using namespace std::chrono_literals;

constexpr const char* PlayersTitle = "****** DIE BESTEN 10 ZICKZACK-SPIELER ******";  // at (19, 4)
constexpr const char* TeamsTitle = "****** DIE BESTEN 10 ZICKZACK-TEAMS ******";     // at (20, 4)
constexpr int XtermRed = 124;
constexpr int XtermLightGreen = 83;
constexpr int XtermLightRed = 203;

// How long a click that should do nothing is given to do something.
constexpr Milliseconds Unanswered = 300ms;

bool ShowsPlayers(const PtyTerminal& terminal) { return terminal.TextAt(19, 4, 44) == PlayersTitle; }
bool ShowsTeams(const PtyTerminal& terminal) { return terminal.TextAt(20, 4, 42) == TeamsTitle; }

std::string FileContent(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A left click on a high-score page and the page it leads to. A cell reads as its top-left pixel
// x = 8 (column - 1), y = 8 (row - 1); the arrow areas exclude their bounds: the player page's
// 515 < x < 590 and the team page's 35 < x < 110, both 160 < y < 190.
struct PageClick {
  const char* What;
  int Column;
  int Row;
  bool OnTeamsAfter;
};

const PageClick PageClicks[] = {
    {"players: column 65 is x 512, left of the area", 65, 23, false},
    {"players: row 21 is y 160, on the bound", 70, 21, false},
    {"players: top left of the area, x 520 y 168", 66, 22, true},
    {"teams: column 15 is x 112, right of the area", 15, 23, true},
    {"teams: row 25 is y 192, below the area", 10, 25, true},
    {"teams: bottom right of the area, x 104 y 184", 14, 24, false},
    {"players: bottom right of the area, x 584 y 184", 74, 24, true},
    {"teams: top left of the area, x 40 y 168", 6, 22, false},
};

TEST(ScreensInTerminal, EachScreenByItsHotKeyWorkedByMouseAndKeysThenLeft) {
  PlayDirectory play;
  PtyTerminal terminal(ZZ_BINARY, play.Path());
  ASSERT_NO_FATAL_FAILURE(ReachMainMenu(terminal));

  {
    SCOPED_TRACE("high scores");
    terminal.Send("B");
    ASSERT_TRUE(terminal.WaitUntil([&] { return ShowsPlayers(terminal); }, 3s)) << terminal.Dump();
    ASSERT_TRUE(terminal.WaitForText(69, 23, "-->", 2s)) << terminal.Dump();
    // The page is drawn in more than one picture: the table may come after the arrows.
    EXPECT_TRUE(terminal.WaitForText(10, 10, " 1.", 2s)) << terminal.Dump();
    EXPECT_TRUE(terminal.WaitForText(19, 10, "--------------", 2s)) << terminal.Dump();
    EXPECT_EQ(terminal.CellAt(69, 23).Foreground, XtermLightRed);
    bool onTeams = false;
    for (const PageClick& click : PageClicks) {
      SCOPED_TRACE(click.What);
      terminal.Click(click.Column, click.Row);
      if (click.OnTeamsAfter == onTeams) {
        terminal.Pump(Unanswered);
      } else {
        ASSERT_TRUE(terminal.WaitUntil([&] { return click.OnTeamsAfter ? ShowsTeams(terminal) : ShowsPlayers(terminal); },
                                       2s))
            << terminal.Dump();
        terminal.Pump(100ms);  // the page's loop is running before the next click comes
      }
      EXPECT_EQ(ShowsTeams(terminal), click.OnTeamsAfter) << terminal.Dump();
      onTeams = click.OnTeamsAfter;
    }
    terminal.Send("\r");
    ASSERT_TRUE(terminal.WaitForText(16, 3, Welcome, 3s)) << terminal.Dump();
  }

  {
    SCOPED_TRACE("options");
    terminal.Send("O");
    ASSERT_TRUE(terminal.WaitForText(29, 3, "*** OPTIONEN - MENÜ ***", 3s)) << terminal.Dump();
    ASSERT_TRUE(terminal.WaitForText(6, 8, "   STANDARD    ", 2s)) << terminal.Dump();
    EXPECT_EQ(terminal.CellAt(6, 8).Background, XtermRed);
    terminal.Click(12, 9);  // PROFIL 1: x 88, y 64 within 35 < x < 160, 60 < y < 65
    ASSERT_TRUE(terminal.WaitForText(6, 9, "   PROFIL 1    ", 2s)) << terminal.Dump();
    EXPECT_EQ(terminal.CellAt(6, 9).Background, XtermRed);
    EXPECT_EQ(terminal.TextAt(9, 8, 8), "STANDARD");
    EXPECT_EQ(terminal.CellAt(9, 8).Background, XtermBlack);
    // The profile's colours are shown, and it may be edited.
    EXPECT_TRUE(terminal.WaitForText(8, 15, "BEARBEITEN", 2s)) << terminal.Dump();
    EXPECT_EQ(terminal.TextAt(28, 9, 18), "Wurmfarbe 1  : rot");
    EXPECT_EQ(terminal.CellAt(43, 9).Foreground, XtermRed);
    terminal.Click(12, 13);  // AKTIVIEREN: x 88, y 96 within 30 < x < 165, 90 < y < 100
    ASSERT_TRUE(terminal.WaitForText(16, 3, Welcome, 3s)) << terminal.Dump();
    EXPECT_EQ(FileContent(play.Path() / "data.ini"), std::string(1, '\1'));
  }

  {
    SCOPED_TRACE("password");
    terminal.Send("P");
    ASSERT_TRUE(terminal.WaitForText(33, 6, "PASSWORT-EINGABE", 3s)) << terminal.Dump();
    ASSERT_TRUE(terminal.WaitForText(48, 22, "HAUPTMENÜ", 2s)) << terminal.Dump();
    EXPECT_EQ(terminal.TextAt(24, 22, 8), "EINGEBEN");
    EXPECT_EQ(terminal.CellAt(24, 22).Foreground, XtermLightGreen);
    terminal.Click(59, 22);  // HAUPTMENÜ's last column: x 464 within 350 < x < 470, y 168
    ASSERT_TRUE(terminal.WaitForText(16, 3, Welcome, 3s)) << terminal.Dump();
  }

  {
    SCOPED_TRACE("instructions");
    terminal.Send("A");
    ASSERT_TRUE(terminal.WaitForText(23, 3, "*** SPIELANLEITUNG VON ZICKZACK ***", 3s)) << terminal.Dump();
    ASSERT_TRUE(terminal.WaitForText(76, 23, "↓", 2s)) << terminal.Dump();
    terminal.Click(76, 23);  // the ↓ box: x 600 within 580 < x < 620, y 176
    ASSERT_TRUE(terminal.WaitForText(34, 3, "SPIELVERLAUF", 3s)) << terminal.Dump();
    EXPECT_TRUE(terminal.WaitForText(5, 14, "rund  8% Ihrer Punkte.", 2s)) << terminal.Dump();
    terminal.PressKey(VTERM_KEY_UP);
    ASSERT_TRUE(terminal.WaitForText(23, 3, "*** SPIELANLEITUNG VON ZICKZACK ***", 3s)) << terminal.Dump();
    terminal.Click(40, 12, RightButton);
    ASSERT_TRUE(terminal.WaitForText(16, 3, Welcome, 3s)) << terminal.Dump();
  }

  LeaveProgram(terminal);
  EXPECT_EQ(FileContent(play.Path() / "data.ini"), std::string(1, '\1'));
}

TEST(ScreensInTerminal, TheLevelTenPasswordStartsOneGameThereAndTheNextBeginsAtLevelOne) {
  PlayDirectory play;
  PtyTerminal terminal(ZZ_BINARY, play.Path());
  ASSERT_NO_FATAL_FAILURE(ReachMainMenu(terminal));

  terminal.Send("P");
  ASSERT_TRUE(terminal.WaitForText(33, 6, "PASSWORT-EINGABE", 3s)) << terminal.Dump();
  terminal.Click(20, 22);  // EINGEBEN: x 152, y 168
  ASSERT_TRUE(terminal.WaitUntil([&] { return terminal.CurrentModes().CursorVisible; }, 3s)) << terminal.Dump();
  terminal.Send(std::to_string(LevelPasswords[1]) + "\r");
  ASSERT_EQ(EnterSettings(terminal, {{"Otto"}, 100}, 10), "") << terminal.Dump();
  EXPECT_EQ(terminal.TextAt(3, 1, 11), "Level :  10");
  EXPECT_EQ(terminal.TextAt(40, 9, 1), "▄");  // the start point, above the box
  EXPECT_EQ(terminal.CellAt(40, 9).Foreground, XtermWorm1);
  EXPECT_FALSE(BlockCells(terminal, XtermBlocks).empty()) << "level 10 has no obstacles\n" << terminal.Dump();
  terminal.Send(" ");
  ASSERT_NO_FATAL_FAILURE(AbandonToMainMenu(terminal));

  ASSERT_EQ(StartGame(terminal, {{"Otto"}, 100}), "") << terminal.Dump();
  EXPECT_EQ(terminal.TextAt(3, 1, 11), "Level :   1");
  EXPECT_TRUE(BlockCells(terminal, XtermBlocks).empty()) << terminal.Dump();
  terminal.Send(" ");
  ASSERT_NO_FATAL_FAILURE(AbandonToMainMenu(terminal));
  LeaveProgram(terminal);
}

}  // namespace
}  // namespace zz::test
