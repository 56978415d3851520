/*
 * Draws the boxes that interrupt play and applies what a crash or a finished level changes in
 * lives, score and level number. A dialog runs in a fixed order: OpenDialog saves the screen,
 * MessageBox draws over it, a key is awaited, and CloseDialog puts the screen back. The keys pass
 * through the session's LastKey, which the waits overwrite. The score changes are made in the
 * players' entries of the shared score tables.
 */
#include "game/dialogs.h"

#include <cmath>
#include <memory>
#include <new>

#include "game/game_rules.h"
#include "game/level_passwords.h"
#include "game/level_set.h"
#include "platform/colours.h"
#include "platform/cp437.h"
#include "platform/program_exit.h"
#include "game/game_context.h"
#include "storage/ranking.h"
#include "storage/saving_notice.h"

namespace zz {

namespace {

constexpr uint8_t BoxBackground = Colour::Cyan;
constexpr int BoxFrameColour = Colour::LightCyan + Colour::Cyan * 16;  // as an attribute
constexpr uint8_t BoxTextColour = Colour::Yellow;

bool IsAbandonKey(uint8_t key) { return key == 'a' || key == 'A'; }
bool IsResumeKey(uint8_t key) { return key == 'w' || key == 'W'; }

// A dialog saves the whole screen into a buffer of its own and puts it back when it closes.
void OpenDialog(ScreenContext& screen) {
  try {
    // The context has a single buffer, so dialogs cannot nest: a second one opened before the
    // first closes would discard the first one's saved screen.
    screen.ScreenBuffer = std::make_unique<ScreenCopy>();
  } catch (const std::bad_alloc&) {
    RuntimeError(HeapOverflow, MemorySegment, AllocateOffset);
  }
  SaveScreen(screen);
}

void CloseDialog(ScreenContext& screen) {
  RestoreScreen(screen);
  screen.ScreenBuffer.reset();
}

}  // namespace

void MessageBox(GameContext& game, std::string_view text) {
  Console& console = game.console;
  // Halves round away from zero: 21 characters give half 11, a box from column 24 to 56 and text
  // from column 29. Texts may have at most 68 characters, as 69 would put the left edge at column
  // 0.
  const int half = static_cast<int>(std::lround(static_cast<double>(text.size()) / 2.0));
  const int left = 35 - half;
  const int right = 45 + half;
  console.Window(left, 12, right, 14);
  console.TextBackground(BoxBackground);
  console.ClearWindow();
  DrawBox(game, left, 12, right, 14, BoxFrameColour);
  console.Window(1, 1, 80, 25);
  WriteAt(console, 40 - half, 13, BoxTextColour, text);
  // The box changed the background, so the field colour is set again for whatever is written next.
  console.TextBackground(game.CurrentFieldColour);
}

// On return LastKey holds the space, and the key it held before is lost; PauseDialog, in contrast,
// saves and restores it.
void WaitForSpace(ScreenContext& screen, GameSession& session) {
  Console& console = screen.console;
  if (console.KeyPressed()) session.LastKey = console.ReadKey();
  while (session.LastKey != KeyCode::Space) session.LastKey = console.ReadKey();
}

void MessageDialog(GameContext& game, GameSession& session, std::string_view text) {
  OpenDialog(game);
  MessageBox(game, text);
  WaitForSpace(game, session);
  CloseDialog(game);
}

void LevelStartMessage(GameContext& game, GameSession& session) {
  MessageDialog(game, session, "Level " + std::to_string(session.Level) + std::string(" ---- LEERTASTE drücken"_cp));
}

GameFlow PauseDialog(GameContext& game, GameSession& session) {
  OpenDialog(game);
  // The answer overwrites LastKey, so the key from before the pause is kept here and put back on
  // resuming. After an abandoned game LastKey still holds the answer.
  session.SavedKey = session.LastKey;
  MessageBox(game, "<A> »Abbrechen   <W> »Weiter"_cp);
  do session.LastKey = game.console.ReadKey();
  while (!IsAbandonKey(session.LastKey) && !IsResumeKey(session.LastKey));
  if (IsAbandonKey(session.LastKey)) {
    // The box stays for the caller to draw over.
    game.ScreenBuffer.reset();
    return GameFlow::Abandoned;
  }
  CloseDialog(game);
  session.LastKey = session.SavedKey;
  // Drawing the box changed the text colour; a single player's worm gets its own back before play
  // goes on.
  if (session.PlayerCount == 1) game.console.TextColor(game.colours.ActiveColours.Worm1);
  return GameFlow::GoOn;
}

int32_t ScoreAfterLostLife(int32_t score) {
  // A score of 55 loses 4.4 and becomes 51. Through the rounding, scores from 0 to 6 lose nothing.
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

// Returns a reference into the tables, so changes made through it last. Any number other than 1
// selects the second player.
HighScoreEntry& PlayerEntry(ScoreTables& scores, int worm) {
  return worm == 1 ? scores.Player1Entry : scores.Player2Entry;
}

void TakeLife(GameContext& game, GameSession& session, int worm) {
  HighScoreEntry& player = PlayerEntry(game.scores, worm);
  --session.Worms[worm].Lives;
  player.Score = ScoreAfterLostLife(player.Score);
}

void LoseLife(GameContext& game, GameSession& session, int worm) {
  --session.Level;  // the next level entry plays this level again
  // Taken before the message is built, so the box names the lives that remain: with 3 lives before
  // the crash it says 2.
  TakeLife(game, session, worm);
  MessageDialog(game, session, LifeLostMessage(PlayerEntry(game.scores, worm).Name.Text(), session.Worms[worm].Lives));
}

void FinishLevel(GameContext& game, GameSession& session) {
  // Both boxes share this one saved screen, so closing brings back the field and not the first
  // box.
  OpenDialog(game);
  MessageBox(game, LevelDoneMessage(session.Level));
  // Finishing level 9 makes this 10, which selects LevelPasswords[1] below.
  const int next = session.Level + 1;
  // Only a single player is told the password of the next level.
  if (session.PlayerCount == 1 && session.Level != LevelCount && next % 10 == 0) {
    WaitForSpace(game, session);
    session.LastKey = '7';  // so that the password box waits for a space bar of its own
    MessageBox(game, std::string("Ihr Passwort für den nächsten Level lautet : "_cp) +
                            std::to_string(LevelPasswords[next / 10]));
  }
  WaitForSpace(game, session);
  CloseDialog(game);
}

void FinishGame(GameContext& game) {
  SavingNotice notice(game, GiveUpEntry);
  RecordSingleResult(game.scores, notice);
}

}  // namespace zz
