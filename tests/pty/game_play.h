// Playing the game in the terminal: the settings typed in, the message boxes and the worms found on
// the screen. Shared by the end-to-end tests and the benchmarks.
#pragma once

#include <compare>
#include <string>
#include <string_view>
#include <vector>

#include "pty/pty_terminal.h"

namespace zz::test {

// xterm palette numbers of the STANDARD profile's colours, the profile a fresh play directory gets.
inline constexpr int XtermWorm1 = 227;   // yellow
inline constexpr int XtermWorm2 = 87;    // light cyan
inline constexpr int XtermBlocks = 63;   // light blue
inline constexpr int XtermBorder = 124;  // red
inline constexpr int XtermField = 127;   // magenta
inline constexpr int XtermBoxBackground = 37;  // the message boxes' cyan

// The play field's cells: columns 2 to 79, rows 3 to 24.
inline constexpr int FieldLeft = 2;
inline constexpr int FieldRight = 79;
inline constexpr int FieldTop = 3;
inline constexpr int FieldBottom = 24;

struct CellPosition {
  int Column = 0;
  int Row = 0;
  auto operator<=>(const CellPosition&) const = default;
};

// The colour a cell shows whole: a full block's foreground, a blank's background; -1 for any other.
int WholeColour(const Cell& cell);

// The field's cells that show a half block in `foreground`, or that colour whole: a worm, or the
// obstacles.
std::vector<CellPosition> BlockCells(const PtyTerminal& terminal, int foreground);

// A message box's text stands in row 13, centred on column 40.
int MessageColumn(std::string_view utf8);
bool WaitForMessage(PtyTerminal& terminal, std::string_view utf8, Milliseconds timeout);
std::string LevelStartMessage(int level);  // "Level 10 ---- LEERTASTE drücken"

struct GameSettings {
  std::vector<std::string> Names;  // one name for one player, two for two
  int Speed = 50;
};

// On the settings screen: each entry typed once its prompt shows and checked in its field, then Enter
// at the start prompt. Empty once the start box of `firstLevel` shows; otherwise what was missing.
std::string EnterSettings(PtyTerminal& terminal, const GameSettings& settings, int firstLevel);
// From the main menu: S, then the settings as above; the game begins at level 1.
std::string StartGame(PtyTerminal& terminal, const GameSettings& settings);
// From a running game back to the main menu: Esc, then A in the pause dialog. Empty once the main
// menu shows; otherwise what was missing.
std::string AbandonGame(PtyTerminal& terminal);

}  // namespace zz::test
