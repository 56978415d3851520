#include "game/dialogs.h"

#include <cmath>
#include <memory>
#include <new>

#include "game/game_rules.h"
#include "game/level_passwords.h"
#include "game/level_set.h"
#include "platform/cp437.h"
#include "platform/program_exit.h"
#include "startup/program.h"
#include "storage/ranking.h"

namespace zz {

namespace {

constexpr uint8_t BoxBackground = 3;  // cyan
constexpr int BoxFrameColour = 59;    // light cyan on cyan as an attribute
constexpr uint8_t BoxTextColour = 14;

bool IsAbandonKey(uint8_t key) { return key == 'a' || key == 'A'; }
bool IsResumeKey(uint8_t key) { return key == 'w' || key == 'W'; }

}  // namespace

void MessageBox(Program& program, std::string_view text) {
  Console& console = program.console;
  const int half = static_cast<int>(std::lround(static_cast<double>(text.size()) / 2.0));
  const int left = 35 - half;
  const int right = 45 + half;
  console.Window(left, 12, right, 14);
  console.TextBackground(BoxBackground);
  console.ClearWindow();
  DrawBox(program, left, 12, right, 14, BoxFrameColour);
  console.Window(1, 1, 80, 25);
  console.TextColor(BoxTextColour);
  console.GotoXY(40 - half, 13);
  console.Write(text);
  console.TextBackground(program.CurrentFieldColour);
}

void WaitForSpace(Program& program, GameSession& session) {
  Console& console = program.console;
  if (console.KeyPressed()) session.LastKey = console.ReadKey();
  while (session.LastKey != KeyCode::Space) session.LastKey = console.ReadKey();
}

void OpenDialog(Program& program) {
  try {
    program.screen.ScreenBuffer = std::make_unique<ScreenCopy>();
  } catch (const std::bad_alloc&) {
    RuntimeError(HeapOverflow, MemorySegment, AllocateOffset);
  }
  SaveScreen(program);
}

void CloseDialog(Program& program) {
  RestoreScreen(program);
  program.screen.ScreenBuffer.reset();
}

void MessageDialog(Program& program, GameSession& session, std::string_view text) {
  OpenDialog(program);
  MessageBox(program, text);
  WaitForSpace(program, session);
  CloseDialog(program);
}

void LevelStartMessage(Program& program, GameSession& session) {
  MessageDialog(program, session, "Level " + std::to_string(session.Level) + std::string(" ---- LEERTASTE drücken"_cp));
}

GameFlow PauseDialog(Program& program, GameSession& session) {
  OpenDialog(program);
  session.SavedKey = session.LastKey;
  MessageBox(program, "<A> »Abbrechen   <W> »Weiter"_cp);
  do session.LastKey = program.console.ReadKey();
  while (!IsAbandonKey(session.LastKey) && !IsResumeKey(session.LastKey));
  if (IsAbandonKey(session.LastKey)) {
    // The box stays for the caller to draw over.
    program.screen.ScreenBuffer.reset();
    return GameFlow::Abandoned;
  }
  CloseDialog(program);
  session.LastKey = session.SavedKey;
  if (session.PlayerCount == 1) program.console.TextColor(program.colours.ActiveColours.Worm1);
  return GameFlow::GoOn;
}

int32_t ScoreAfterLostLife(int32_t score) {
  const double kept = score - score * (LifeLossPercent / 100.0);
  return static_cast<int32_t>(std::round(kept));
}

std::string LifeLostMessage(std::string_view name, int livesLeft) {
  if (livesLeft > 0) return std::string(name) + " hat ein Leben verloren. Noch " + std::to_string(livesLeft) + " Leben.";
  return std::string(name) + " hat alle Leben verloren. DAS SPIEL IST ZU ENDE.";
}

std::string LevelDoneMessage(int level) {
  if (level == LevelCount) return "Alle " + std::to_string(LevelCount) + " Level absolviert! SUPER!!!";
  return "Level " + std::to_string(level) + " geschafft. Weiter geht's...";
}

HighScoreEntry& PlayerEntry(Program& program, int worm) {
  return worm == 1 ? program.scores.Player1Entry : program.scores.Player2Entry;
}

void TakeLife(Program& program, GameSession& session, int worm) {
  HighScoreEntry& player = PlayerEntry(program, worm);
  --session.Worms[worm].Lives;
  player.Score = ScoreAfterLostLife(player.Score);
}

void LoseLife(Program& program, GameSession& session, int worm) {
  --session.Level;  // the next level entry plays this level again
  TakeLife(program, session, worm);
  MessageDialog(program, session, LifeLostMessage(PlayerEntry(program, worm).Name.Text(), session.Worms[worm].Lives));
}

void FinishLevel(Program& program, GameSession& session) {
  OpenDialog(program);
  MessageBox(program, LevelDoneMessage(session.Level));
  const int next = session.Level + 1;
  // Only a single player is told the password of the next level.
  if (session.PlayerCount == 1 && session.Level != LevelCount && next % 10 == 0) {
    WaitForSpace(program, session);
    session.LastKey = '7';  // so that the password box waits for a space bar of its own
    MessageBox(program, std::string("Ihr Passwort für den nächsten Level lautet : "_cp) +
                            std::to_string(LevelPasswords[next / 10]));
  }
  WaitForSpace(program, session);
  CloseDialog(program);
}

void FinishGame(Program& program) { RecordSingleResult(program); }

}  // namespace zz
