/*
 * Plays the levels with a single worm. The loop enters a level, repeats OnePlayerTick until the
 * worm has crashed or LevelDone is set, and then settles the result. A tick reports a crash or a
 * finished level through those flags, while its return value tells only whether the game was
 * abandoned.
 */
#include "game/one_player_game.h"

#include <string>

#include "game/dialogs.h"
#include "game/digits.h"
#include "game/game_context.h"
#include "game/level_entry.h"
#include "game/level_set.h"
#include "game/worm.h"
#include "platform/colours.h"

namespace zz {

namespace {

constexpr int OnlyWorm = 1;

void DrawStatusLine(GameContext& game, const GameSession& session) {
  Console& console = game.console;
  const HighScoreEntry& player = game.scores.Player1Entry;
  const std::string name = player.Name.Text();
  WriteAt(console, 3, 1, Colour::White, "Level : ");
  console.WriteNumber(session.Level, 3);
  WriteAt(console, CentredColumn(29, name), 1, "Name : ");
  console.Write(name);
  WriteAt(console, 69, 1, "Leben : ");
  console.WriteNumber(session.Worms[OnlyWorm].Lives);
  WriteAt(console, 49, 1, "Punkte : ");
  console.WriteNumber(player.Score, 5);
}

}  // namespace

void OnePlayerLevelLoop(GameContext& game, GameSession& session) {
  const WormState& worm = session.Worms[OnlyWorm];
  // Level is still the one before the next entry: at 16 the loop goes on to play 17, and at 17 it
  // must stop, or the raised number would run past the level tables.
  while (session.Level < LevelCount && worm.Lives > 0) {
    EnterOnePlayerLevel(game, session);
    do {
      // Abandoning returns at once and so bypasses FinishGame.
      if (OnePlayerTick(game, session) == GameFlow::Abandoned) return;
    } while (!worm.Crashed && !session.LevelDone);
    if (worm.Crashed)
      LoseLife(game, session);
    else
      FinishLevel(game, session);
    if (worm.Lives == 0 || session.Level == LevelCount) FinishGame(game);
  }
}

void EnterOnePlayerLevel(GameContext& game, GameSession& session) {
  const uint8_t colour = game.colours.ActiveColours.Worm1;
  WormState& worm = session.Worms[OnlyWorm];
  BeginLevelEntry(game, session);
  DrawStatusLine(game, session);
  DrawLevelField(game, session);
  // Looked up only now because BeginLevelEntry has changed Level.
  const LevelStartPoints& start = LevelStart[session.Level];
  PlaceWormAtStart(worm, start.X1, start.Y1, start.Dir1);
  // A flag left over from the finished level would end this one after its first tick.
  session.LevelDone = false;
  session.LastKey = LevelStartKey;
  DrawStartPoint(game, worm, colour);
  LevelStartMessage(game, session);
  session.LastKey = LevelStartKey;
  game.console.TextColor(colour);
}

GameFlow OnePlayerTick(GameContext& game, GameSession& session) {
  WormState& worm = session.Worms[OnlyWorm];
  const uint8_t colour = game.colours.ActiveColours.Worm1;
  if (ReadTickKey(game, session) == GameFlow::Abandoned) return GameFlow::Abandoned;
  // A head that has left the field ends the tick here, before it could be drawn.
  if (MoveHead(worm)) {
    worm.Crashed = true;
    return GameFlow::GoOn;
  }
  DrawHead(game, session, OnlyWorm, colour);
  game.console.TextBackground(game.CurrentFieldColour);
  // The tail still counts: running onto the point it is about to leave is a crash.
  if (HoldsPoint(worm, worm.HeadX, worm.HeadY, worm.Half) ||
      ObstacleAtPoint(game.levels, session.Level, worm.HeadX, worm.HeadY, worm.Half)) {
    worm.Crashed = true;
    return GameFlow::GoOn;
  }
  TestDigit(game, session, OnlyWorm, colour, game.scores.Player1Entry.Score, ScoreColumn);
  if (session.LevelDone) return GameFlow::GoOn;
  // The head joins the stored points only after the HoldsPoint test; stored earlier, it would
  // match itself and count as a crash.
  StoreHead(game, session, OnlyWorm, colour);
  TickWait(game, session);
  return GameFlow::GoOn;
}

}  // namespace zz
