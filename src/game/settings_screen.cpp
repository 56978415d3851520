#include "game/settings_screen.h"

#include <optional>

#include "platform/cp437.h"
#include "startup/program.h"

namespace zz {

namespace {

constexpr int FrameColour = 15;
constexpr int PromptColour = 12;
constexpr int EntryColour = 15;
constexpr int FieldColumn = 42;
constexpr int LastFieldColumn = 57;
constexpr size_t LongestLine = 255;

// An entry box that shares one horizontal line with its neighbour box.
void DrawEntryBox(Program& program, int top, int joinRow) {
  DrawBox(program, 20, top, 60, top + 2, FrameColour);
  PutCell(program, 20, joinRow, FrameColour, 0, BoxChar::JoinLeft);
  PutCell(program, 60, joinRow, FrameColour, 0, BoxChar::JoinRight);
}

void WritePrompt(Program& program, int row, std::string_view prompt) {
  Console& console = program.console;
  console.TextColor(PromptColour);
  console.GotoXY(22, row);
  console.Write(prompt);
  console.TextColor(EntryColour);
}

// The line input works in a one-row window: Enter scrolls the typed text away, so the field is blank
// again for the accepted value or the next try.
std::string ReadField(Program& program, int row, int lastColumn, size_t maxLength) {
  program.console.Window(FieldColumn, row, lastColumn, row);
  return program.console.ReadLine(maxLength);
}

void LeaveField(Program& program) {
  program.console.Window(1, 1, 80, 25);
  program.console.TextBackground(0);
}

void DrawTitle(Program& program) {
  DrawBox(program, 1, 1, 80, 25, FrameColour);
  DrawBox(program, 28, 3, 52, 5, FrameColour);
  program.console.TextColor(10);
  program.console.GotoXY(31, 4);
  program.console.Write("SPIEL-EINSTELLUNGEN");
}

uint8_t AskPlayerCount(Program& program) {
  DrawBox(program, 20, 7, 60, 9, FrameColour);
  WritePrompt(program, 8, "SPIELERZAHL (1-2) : ");
  // Not trimmed: a blank after the digit makes the entry invalid.
  std::optional<int32_t> count;
  do count = ParseNumber(ReadField(program, 8, 43, LongestLine));
  while (!count || (*count != 1 && *count != 2));
  program.console.WriteNumber(*count);
  LeaveField(program);
  return static_cast<uint8_t>(*count);
}

void AskName(Program& program, HighScoreEntry& entry, int row, std::string_view prompt) {
  DrawEntryBox(program, row - 1, row - 1);
  WritePrompt(program, row, prompt);
  entry.Name.Assign(TrimBlanks(ReadField(program, row, LastFieldColumn, PlayerNameCapacity)));
  program.console.Write(entry.Name.Text());
  LeaveField(program);
}

int16_t AskSpeed(Program& program, int row) {
  Console& console = program.console;
  DrawBox(program, 20, row + 1, 60, row + 3, FrameColour);
  console.GotoXY(24, row + 2);
  console.TextColor(15);
  console.Write("1»PHOTON  50»DIESEL  100»SCHNECKE"_cp);
  DrawEntryBox(program, row - 1, row + 1);
  std::optional<int32_t> speed;
  do {
    console.Window(1, 1, 80, 25);
    WritePrompt(program, row, "GESCHWINDIGKEIT   : ");
    speed = ParseNumber(TrimBlanks(ReadField(program, row, LastFieldColumn, LongestLine)));
  } while (!speed || *speed < 1 || *speed > 100);
  console.WriteNumber(*speed);
  LeaveField(program);
  return static_cast<int16_t>(*speed);
}

void WaitForEnter(Program& program, GameSession& session) {
  Console& console = program.console;
  DrawBox(program, 18, 20, 62, 22, 13);
  console.TextColor(13);
  console.GotoXY(20, 21);
  console.Write("*****   MIT <ENTER> GEHT'S LOS!!!   *****");
  session.LastKey = 0;
  do session.LastKey = console.ReadKey();
  while (session.LastKey != KeyCode::Enter);
}

void StartPlayer(HighScoreEntry& entry, WormState& worm, int16_t level) {
  entry.Score = 0;
  entry.Level = static_cast<uint16_t>(level);
  worm.Lives = StartLives;
}

}  // namespace

std::string TrimBlanks(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

void GameSettingsScreen(Program& program, GameSession& session) {
  ScoreTables& scores = program.scores;
  ResetScreen(program, 0, 7);
  SetCursorVisible(program, false);
  DrawTitle(program);
  session.Level = static_cast<int16_t>(program.StartLevel - 1);
  session.PlayerCount = AskPlayerCount(program);
  const bool twoPlayers = session.PlayerCount == 2;
  if (twoPlayers) {
    AskName(program, scores.Player1Entry, 10, "SPIELER 1 [15 Z.] : ");
    AskName(program, scores.Player2Entry, 12, "SPIELER 2 [15 Z.] : ");
  } else {
    AskName(program, scores.Player1Entry, 10, "NAME [15 Zeichen] : ");
  }
  program.Speed = AskSpeed(program, twoPlayers ? 16 : 14);
  scores.Player1Entry.Speed = program.Speed;
  if (twoPlayers) scores.Player2Entry.Speed = program.Speed;
  WaitForEnter(program, session);
  StartPlayer(scores.Player1Entry, session.Worms[1], session.Level);
  if (twoPlayers) StartPlayer(scores.Player2Entry, session.Worms[2], session.Level);
}

}  // namespace zz
