// The game played in a real terminal: the settings typed in, the worms steered by the arrow keys and
// by w a s d, a crash into the border and its message, the level begun again, the pause dialog.
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "e2e/e2e.h"
#include "pty/game_play.h"

namespace zz::test {
namespace {

using namespace std::chrono_literals;

using CellTest = std::function<bool(CellPosition)>;

// Waits until a cell of the worm in this colour passes `where`; that cell.
std::optional<CellPosition> WaitForWormCell(PtyTerminal& terminal, int colour, const CellTest& where,
                                            Milliseconds timeout) {
  std::optional<CellPosition> found;
  terminal.WaitUntil([&] {
    for (CellPosition cell : BlockCells(terminal, colour))
      if (where(cell)) found = cell;
    return found.has_value();
  }, timeout);
  return found;
}

// The worm's cells that pass `where`, for checking one straight run of it.
std::vector<CellPosition> WormCells(const PtyTerminal& terminal, int colour, const CellTest& where) {
  std::vector<CellPosition> cells = BlockCells(terminal, colour);
  std::erase_if(cells, [&](CellPosition cell) { return !where(cell); });
  return cells;
}

bool AllInColumn(const std::vector<CellPosition>& cells, int column) {
  return std::all_of(cells.begin(), cells.end(), [&](CellPosition cell) { return cell.Column == column; });
}

bool AllInRow(const std::vector<CellPosition>& cells, int row) {
  return std::all_of(cells.begin(), cells.end(), [&](CellPosition cell) { return cell.Row == row; });
}

int RightmostColumn(const std::vector<CellPosition>& cells) {
  int column = 0;
  for (CellPosition cell : cells) column = std::max(column, cell.Column);
  return column;
}

TEST(GameInTerminal, OnePlayerSteeredIntoTheBorderThenPausedResumedAndAbandoned) {
  PlayDirectory play;
  PtyTerminal terminal(ZZ_BINARY, play.Path());
  ASSERT_NO_FATAL_FAILURE(ReachMainMenu(terminal));

  // The settings: a player count of 3 is asked for again, the name loses its leading blanks.
  terminal.Send("s");
  ASSERT_TRUE(terminal.WaitForText(31, 4, SettingsTitle, 3s)) << terminal.Dump();
  ASSERT_TRUE(terminal.WaitForText(22, 8, "SPIELERZAHL (1-2) : ", 2s)) << terminal.Dump();
  EXPECT_EQ(terminal.CellAt(22, 8).Foreground, 203);  // light red
  terminal.Send("3\r");
  terminal.Send("1\r");
  ASSERT_TRUE(terminal.WaitForText(22, 10, "NAME [15 Zeichen] : ", 2s)) << terminal.Dump();
  EXPECT_EQ(terminal.TextAt(42, 8, 2), "1 ");
  terminal.Send("  Erna\r");
  ASSERT_TRUE(terminal.WaitForText(24, 16, "1»PHOTON  50»DIESEL  100»SCHNECKE", 2s)) << terminal.Dump();
  EXPECT_EQ(terminal.TextAt(22, 14, 20), "GESCHWINDIGKEIT   : ");
  EXPECT_EQ(terminal.TextAt(42, 10, 6), "Erna  ");
  terminal.Send("50\r");
  ASSERT_TRUE(terminal.WaitForText(20, 21, StartPrompt, 2s)) << terminal.Dump();
  EXPECT_EQ(terminal.TextAt(42, 14, 3), "50 ");
  terminal.Send("\r");

  // The first level: its status line, the border and the field in their colours, the start box.
  const std::string levelStart = LevelStartMessage(1);
  ASSERT_TRUE(WaitForMessage(terminal, levelStart, 3s)) << terminal.Dump();
  EXPECT_EQ(terminal.CellAt(MessageColumn(levelStart), 13).Foreground, XtermYellow);
  EXPECT_EQ(terminal.CellAt(MessageColumn(levelStart), 13).Background, XtermBoxBackground);
  EXPECT_EQ(terminal.TextAt(3, 1, 11), "Level :   1");
  EXPECT_EQ(terminal.TextAt(27, 1, 11), "Name : Erna");
  EXPECT_EQ(terminal.TextAt(49, 1, 14), "Punkte :     0");
  EXPECT_EQ(terminal.TextAt(69, 1, 9), "Leben : 5");
  EXPECT_EQ(terminal.CellAt(1, 13).Background, XtermBorder);
  EXPECT_EQ(terminal.CellAt(10, 13).Background, XtermField);

  // Steered round three corners: right from (25, 13), up, left, down into the bottom border.
  terminal.Send(" ");
  auto head = WaitForWormCell(terminal, XtermWorm1, [](CellPosition c) { return c.Row == 13 && c.Column >= 35; }, 3s);
  ASSERT_TRUE(head) << terminal.Dump();
  EXPECT_TRUE(AllInRow(BlockCells(terminal, XtermWorm1), 13)) << terminal.Dump();
  EXPECT_EQ(terminal.CellAt(head->Column, 13).Text, "▄");
  EXPECT_EQ(terminal.CellAt(head->Column, 13).Background, XtermField);

  terminal.PressKey(VTERM_KEY_UP);
  head = WaitForWormCell(terminal, XtermWorm1, [](CellPosition c) { return c.Row <= 7; }, 3s);
  ASSERT_TRUE(head) << terminal.Dump();
  const int upColumn = head->Column;
  EXPECT_GE(upColumn, 35);
  EXPECT_TRUE(AllInColumn(WormCells(terminal, XtermWorm1, [](CellPosition c) { return c.Row < 13; }), upColumn))
      << terminal.Dump();

  terminal.PressKey(VTERM_KEY_LEFT);
  head = WaitForWormCell(terminal, XtermWorm1, [](CellPosition c) { return c.Column <= 15 && c.Row < 13; }, 3s);
  ASSERT_TRUE(head) << terminal.Dump();
  const int leftRow = head->Row;
  EXPECT_LE(leftRow, 7);
  EXPECT_TRUE(AllInRow(WormCells(terminal, XtermWorm1,
                                 [&](CellPosition c) { return c.Column < upColumn && c.Row < 13; }),
                       leftRow))
      << terminal.Dump();

  terminal.PressKey(VTERM_KEY_DOWN);
  head = WaitForWormCell(terminal, XtermWorm1, [](CellPosition c) { return c.Row >= 18 && c.Column <= 15; }, 3s);
  ASSERT_TRUE(head) << terminal.Dump();
  const int downColumn = head->Column;
  EXPECT_TRUE(AllInColumn(WormCells(terminal, XtermWorm1,
                                    [&](CellPosition c) { return c.Row > leftRow && c.Column <= 20; }),
                          downColumn))
      << terminal.Dump();

  ASSERT_TRUE(WaitForMessage(terminal, "Erna hat ein Leben verloren. Noch 4 Leben.", 3s)) << terminal.Dump();
  // Both halves of the last row.
  EXPECT_EQ(WholeColour(terminal.CellAt(downColumn, FieldBottom)), XtermWorm1) << "crashed before the border";

  // The level begins again with one life fewer.
  terminal.Send(" ");
  ASSERT_TRUE(WaitForMessage(terminal, levelStart, 3s)) << terminal.Dump();
  EXPECT_EQ(terminal.TextAt(69, 1, 9), "Leben : 4");

  // Up out of the box's rows, then right; paused there, resumed with W.
  terminal.Send(" ");
  terminal.PressKey(VTERM_KEY_UP);
  head = WaitForWormCell(terminal, XtermWorm1, [](CellPosition c) { return c.Row <= 10; }, 3s);
  ASSERT_TRUE(head) << terminal.Dump();
  const int turnColumn = head->Column;
  terminal.PressKey(VTERM_KEY_RIGHT);
  head = WaitForWormCell(terminal, XtermWorm1,
                         [&](CellPosition c) { return c.Row <= 10 && c.Column >= turnColumn + 4; }, 3s);
  ASSERT_TRUE(head) << terminal.Dump();

  terminal.PressKey(VTERM_KEY_ESCAPE);
  ASSERT_TRUE(WaitForMessage(terminal, PauseMessage, 2s)) << terminal.Dump();
  const std::vector<CellPosition> paused = BlockCells(terminal, XtermWorm1);
  terminal.Pump(300ms);
  EXPECT_EQ(BlockCells(terminal, XtermWorm1), paused) << "the worm went on during the pause";
  terminal.Send("W");
  EXPECT_TRUE(terminal.WaitUntil([&] {
    return !terminal.Contains("Abbrechen") && RightmostColumn(BlockCells(terminal, XtermWorm1)) > RightmostColumn(paused);
  }, 2s)) << terminal.Dump();

  ASSERT_NO_FATAL_FAILURE(AbandonToMainMenu(terminal));
  LeaveProgram(terminal);
}

TEST(GameInTerminal, TwoPlayersSteerByArrowsAndByLettersUntilOneRunsIntoTheBorder) {
  PlayDirectory play;
  PtyTerminal terminal(ZZ_BINARY, play.Path());
  ASSERT_NO_FATAL_FAILURE(ReachMainMenu(terminal));
  ASSERT_EQ(StartGame(terminal, {{"Anna", "Bert"}, 50}), "") << terminal.Dump();

  // Each player's part of the status line in the colour of that player's worm.
  EXPECT_EQ(terminal.TextAt(36, 1, 9), "Level   1");
  EXPECT_EQ(terminal.TextAt(7, 1, 4), "Anna");
  EXPECT_EQ(terminal.TextAt(19, 1, 7), "5 Leben");
  EXPECT_EQ(terminal.CellAt(19, 1).Foreground, XtermWorm1);
  EXPECT_EQ(terminal.TextAt(54, 1, 4), "Bert");
  EXPECT_EQ(terminal.TextAt(65, 1, 7), "5 Leben");
  EXPECT_EQ(terminal.CellAt(65, 1).Foreground, XtermWorm2);

  // They start on row 13 facing each other: worm 1 turns up, worm 2 down, one key per tick.
  terminal.Send(" ");
  terminal.PressKey(VTERM_KEY_UP);
  terminal.Send("s");
  ASSERT_TRUE(terminal.WaitUntil([&] {
    return !WormCells(terminal, XtermWorm1, [](CellPosition c) { return c.Row <= 8; }).empty() &&
           !WormCells(terminal, XtermWorm2, [](CellPosition c) { return c.Row >= 18; }).empty();
  }, 3s)) << terminal.Dump();
  std::vector<CellPosition> upRun = WormCells(terminal, XtermWorm1, [](CellPosition c) { return c.Row < 13; });
  std::vector<CellPosition> downRun = WormCells(terminal, XtermWorm2, [](CellPosition c) { return c.Row > 13; });
  ASSERT_FALSE(upRun.empty());
  ASSERT_FALSE(downRun.empty());
  EXPECT_TRUE(AllInColumn(upRun, upRun.front().Column)) << terminal.Dump();
  EXPECT_TRUE(AllInColumn(downRun, downRun.front().Column)) << terminal.Dump();
  EXPECT_LE(upRun.front().Column, 27);
  EXPECT_GE(downRun.front().Column, 52);

  // Worm 1 turns left below the top border; worm 2 runs on into the bottom one.
  terminal.PressKey(VTERM_KEY_LEFT);
  ASSERT_TRUE(WaitForMessage(terminal, "Bert hat ein Leben verloren. Noch 4 Leben.", 3s)) << terminal.Dump();
  EXPECT_EQ(WholeColour(terminal.CellAt(downRun.front().Column, FieldBottom)), XtermWorm2) << terminal.Dump();
  std::vector<CellPosition> leftRun = WormCells(terminal, XtermWorm1, [&](CellPosition c) {
    return c.Column < upRun.front().Column;
  });
  ASSERT_FALSE(leftRun.empty()) << terminal.Dump();
  EXPECT_TRUE(AllInRow(leftRun, leftRun.front().Row)) << terminal.Dump();
  EXPECT_LE(leftRun.front().Row, 8);

  // The level begins again; only worm 2 has lost a life.
  terminal.Send(" ");
  ASSERT_TRUE(WaitForMessage(terminal, LevelStartMessage(1), 3s)) << terminal.Dump();
  EXPECT_EQ(terminal.TextAt(19, 1, 7), "5 Leben");
  EXPECT_EQ(terminal.TextAt(65, 1, 7), "4 Leben");

  terminal.Send(" ");
  ASSERT_NO_FATAL_FAILURE(AbandonToMainMenu(terminal));
  LeaveProgram(terminal);
}

}  // namespace
}  // namespace zz::test
