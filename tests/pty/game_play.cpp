/*
 * Plays the program as a person would: sends keys through a PtyTerminal and waits for the expected
 * text at a fixed cell before the next key goes out. The driving functions keep no state and
 * answer with a string, empty for success, otherwise the first thing that did not show. StartGame
 * runs on into EnterSettings, so it needs the main menu on the screen, just as AbandonGame needs a
 * running game.
 */
#include "pty/game_play.h"

#include <cmath>

#include "pty/screen_texts.h"

namespace zz::test {

namespace {

using namespace std::chrono_literals;

constexpr Milliseconds ScreenTimeout = 3s;

// Counts characters, not bytes: a continuation byte has the form 10xxxxxx and is skipped, so
// "drücken" is 8 bytes but 7 characters.
int CharacterCount(std::string_view utf8) {
  int count = 0;
  for (unsigned char c : utf8) count += (c & 0xC0) != 0x80;
  return count;
}

bool IsHalfBlock(const std::string& text) { return text == "▄" || text == "▀"; }

// One entry of the settings screen: its prompt, what is typed, what its field shows afterwards.
struct Entry {
  int Row;
  std::string Prompt;
  std::string Typed;
};

// A second name takes row 12 and moves the speed from row 14 to 16. Names of any size but two
// count as one player, and at() throws when there is none.
std::vector<Entry> EntriesFor(const GameSettings& settings) {
  const bool two = settings.Names.size() == 2;
  std::vector<Entry> entries = {{8, "SPIELERZAHL (1-2) : ", two ? "2" : "1"}};
  if (two) {
    entries.push_back({10, "SPIELER 1 [15 Z.] : ", settings.Names[0]});
    entries.push_back({12, "SPIELER 2 [15 Z.] : ", settings.Names[1]});
  } else {
    entries.push_back({10, "NAME [15 Zeichen] : ", settings.Names.at(0)});
  }
  entries.push_back({two ? 16 : 14, "GESCHWINDIGKEIT   : ", std::to_string(settings.Speed)});
  return entries;
}

}  // namespace

int WholeColour(const Cell& cell) {
  if (cell.Text == "█") return cell.Foreground;
  if (cell.Text == " ") return cell.Background;
  return -1;
}

std::vector<CellPosition> BlockCells(const PtyTerminal& terminal, int foreground) {
  std::vector<CellPosition> cells;
  for (int row = FieldTop; row <= FieldBottom; ++row)
    for (int column = FieldLeft; column <= FieldRight; ++column) {
      Cell cell = terminal.CellAt(column, row);
      // A half block counts by its foreground alone, not by the colour of its other half.
      // `foreground` must be a real colour: -1 would also match cells that WholeColour cannot
      // name.
      if ((cell.Foreground == foreground && IsHalfBlock(cell.Text)) || WholeColour(cell) == foreground)
        cells.push_back({column, row});
    }
  return cells;
}

int MessageColumn(std::string_view utf8) {
  // Halves round away from zero: 30 characters start at column 40 - 15 = 25, 31 characters at 40 -
  // 16 = 24.
  return 40 - static_cast<int>(std::lround(CharacterCount(utf8) / 2.0));
}

bool WaitForMessage(PtyTerminal& terminal, std::string_view utf8, Milliseconds timeout) {
  return terminal.WaitForText(MessageColumn(utf8), 13, utf8, timeout);
}

std::string LevelStartMessage(int level) { return "Level " + std::to_string(level) + " ---- LEERTASTE drücken"; }

std::string EnterSettings(PtyTerminal& terminal, const GameSettings& settings, int firstLevel) {
  if (!terminal.WaitForText(31, 4, SettingsTitle, ScreenTimeout)) return "no settings screen";
  for (const Entry& entry : EntriesFor(settings)) {
    if (!terminal.WaitForText(22, entry.Row, entry.Prompt, ScreenTimeout)) return "no prompt " + entry.Prompt;
    terminal.Send(entry.Typed + "\r");
    // Each prompt is 20 characters long, so its field starts at 22 + 20 = 42.
    if (!terminal.WaitForText(42, entry.Row, entry.Typed, ScreenTimeout)) return "no " + entry.Typed + " in its field";
  }
  if (!terminal.WaitForText(20, 21, StartPrompt, ScreenTimeout)) return "no start prompt";
  terminal.Send("\r");
  if (!WaitForMessage(terminal, LevelStartMessage(firstLevel), ScreenTimeout)) return "no start box of the level";
  return {};
}

std::string StartGame(PtyTerminal& terminal, const GameSettings& settings) {
  terminal.Send("s");
  return EnterSettings(terminal, settings, 1);
}

std::string AbandonGame(PtyTerminal& terminal) {
  terminal.PressKey(VTERM_KEY_ESCAPE);
  if (!WaitForMessage(terminal, PauseMessage, ScreenTimeout)) return "no pause dialog";
  terminal.Send("A");
  if (!terminal.WaitForText(16, 3, Welcome, ScreenTimeout)) return "no main menu";
  return {};
}

}  // namespace zz::test
