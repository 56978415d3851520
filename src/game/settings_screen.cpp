/*
 * Asks for player count, names and speed, and writes them into the session, the players' score
 * entries and game.Speed. Each question draws its box, reads through a one-row window and calls
 * LeaveField, which restores the full screen for the next box. The player count comes first, since
 * it decides how many names are asked for and where the speed goes.
 */
#include "game/settings_screen.h"

#include <optional>

#include "platform/colours.h"
#include "platform/cp437.h"
#include "game/game_context.h"

namespace zz {

namespace {

constexpr int FrameColour = Colour::White;
constexpr int PromptColour = Colour::LightRed;
constexpr int EntryColour = Colour::White;
constexpr int FieldColumn = 42;
constexpr int LastFieldColumn = 57;
constexpr size_t LongestLine = 255;

// An entry box that shares one horizontal line with its neighbour box.
void DrawEntryBox(ScreenContext& screen, int top, int joinRow) {
  DrawBox(screen, 20, top, 60, top + 2, FrameColour);
  // The joins go on the row that two boxes have in common: the first name box starts on row 9,
  // where the player count box ends.
  DrawBoxJoins(screen, 20, 60, joinRow, FrameColour);
}

void WritePrompt(ScreenContext& screen, int row, std::string_view prompt) {
  Console& console = screen.console;
  WriteAt(console, 22, row, PromptColour, prompt);
  console.TextColor(EntryColour);
}

// The line input works in a one-row window: Enter scrolls the typed text away, so the field is blank
// again for the accepted value or the next try.
std::string ReadField(ScreenContext& screen, int row, int lastColumn, size_t maxLength) {
  // The window is still set on return, so the caller's echo of the accepted value lands in the
  // field. LeaveField has to follow before anything is drawn elsewhere.
  screen.console.Window(FieldColumn, row, lastColumn, row);
  return screen.console.ReadLine(maxLength);
}

void LeaveField(ScreenContext& screen) {
  screen.console.Window(1, 1, 80, 25);
  screen.console.TextBackground(Colour::Black);
}

void DrawTitle(ScreenContext& screen) {
  DrawBox(screen, 1, 1, 80, 25, FrameColour);
  DrawBox(screen, 28, 3, 52, 5, FrameColour);
  WriteAt(screen.console, 31, 4, Colour::LightGreen, "SPIEL-EINSTELLUNGEN");
}

uint8_t AskPlayerCount(ScreenContext& screen) {
  DrawBox(screen, 20, 7, 60, 9, FrameColour);
  WritePrompt(screen, 8, "SPIELERZAHL (1-2) : ");
  // Not trimmed: a blank after the digit makes the entry invalid.
  std::optional<int32_t> count;
  do count = ParseNumber(ReadField(screen, 8, 43, LongestLine));
  while (!count || (*count != 1 && *count != 2));
  screen.console.WriteNumber(*count);
  LeaveField(screen);
  return static_cast<uint8_t>(*count);
}

void AskName(ScreenContext& screen, HighScoreEntry& entry, int row, std::string_view prompt) {
  DrawEntryBox(screen, row - 1, row - 1);
  WritePrompt(screen, row, prompt);
  // The length limit applies to the typed text before trimming, so leading blanks use up room.
  // There is no retry: an entry of blanks alone is accepted as an empty name.
  entry.Name.Assign(TrimBlanks(ReadField(screen, row, LastFieldColumn, PlayerNameCapacity)));
  screen.console.Write(entry.Name.Text());
  LeaveField(screen);
}

int16_t AskSpeed(ScreenContext& screen, int row) {
  Console& console = screen.console;
  // The legend box comes before the entry box because they share a row: for row 14 it spans rows
  // 15 to 17, the entry box 13 to 15. The joins drawn last on row 15 thus stay intact.
  DrawBox(screen, 20, row + 1, 60, row + 3, FrameColour);
  console.GotoXY(24, row + 2);
  console.TextColor(Colour::White);
  console.Write("1»PHOTON  50»DIESEL  100»SCHNECKE"_cp);
  DrawEntryBox(screen, row - 1, row + 1);
  std::optional<int32_t> speed;
  do {
    // After a rejected entry the one-row window is still active, so the full screen must return
    // before the prompt is written at its screen position.
    console.Window(1, 1, 80, 25);
    WritePrompt(screen, row, "GESCHWINDIGKEIT   : ");
    // Trimmed, unlike the player count, so 50 with blanks around it still passes.
    speed = ParseNumber(TrimBlanks(ReadField(screen, row, LastFieldColumn, LongestLine)));
  } while (!speed || *speed < 1 || *speed > 100);
  console.WriteNumber(*speed);
  LeaveField(screen);
  return static_cast<int16_t>(*speed);
}

void WaitForEnter(ScreenContext& screen, GameSession& session) {
  Console& console = screen.console;
  DrawBox(screen, 18, 20, 62, 22, Colour::LightMagenta);
  WriteAt(console, 20, 21, Colour::LightMagenta, "*****   MIT <ENTER> GEHT'S LOS!!!   *****");
  session.LastKey = 0;
  do session.LastKey = console.ReadKey();
  while (session.LastKey != KeyCode::Enter);
}

void StartPlayer(HighScoreEntry& entry, WormState& worm, int16_t level) {
  entry.Score = 0;
  // This is still the level before the first one played; BeginLevelEntry overwrites it on each
  // level entry.
  entry.Level = static_cast<uint16_t>(level);
  worm.Lives = StartLives;
}

}  // namespace

std::string TrimBlanks(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  // Without this return, text that is empty or all blanks would make substr throw, as npos lies
  // beyond its end.
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

void GameSettingsScreen(GameContext& game, GameSession& session) {
  ScoreTables& scores = game.scores;
  ResetScreen(game, Colour::Black, Colour::LightGrey);
  SetCursorVisible(game, false);
  DrawTitle(game);
  // One below the start because BeginLevelEntry adds one before play: a StartLevel of 10 is stored
  // as 9 and played as 10.
  session.Level = static_cast<int16_t>(game.StartLevel - 1);
  session.PlayerCount = AskPlayerCount(game);
  const bool twoPlayers = session.PlayerCount == 2;
  if (twoPlayers) {
    AskName(game, scores.Player1Entry, 10, "SPIELER 1 [15 Z.] : ");
    AskName(game, scores.Player2Entry, 12, "SPIELER 2 [15 Z.] : ");
  } else {
    AskName(game, scores.Player1Entry, 10, "NAME [15 Zeichen] : ");
  }
  // The second name takes row 12, so the speed moves down from row 14 to 16.
  game.Speed = AskSpeed(game, twoPlayers ? 16 : 14);
  scores.Player1Entry.Speed = game.Speed;
  if (twoPlayers) scores.Player2Entry.Speed = game.Speed;
  WaitForEnter(game, session);
  StartPlayer(scores.Player1Entry, session.Worms[1], session.Level);
  if (twoPlayers) StartPlayer(scores.Player2Entry, session.Worms[2], session.Level);
}

}  // namespace zz
