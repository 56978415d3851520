#include "game/two_player_game.h"

#include "game/dialogs.h"
#include "game/digits.h"
#include "game/level_set.h"
#include "game/level_entry.h"
#include "game/worm.h"
#include "game/game_context.h"
#include "platform/colours.h"
#include "storage/ranking.h"
#include "storage/saving_notice.h"

namespace zz {

namespace {

constexpr int First = 1;
constexpr int Second = 2;

void DrawPlayerStatus(GameContext& game, const GameSession& session, int worm, uint8_t colour,
                      const StatusColumns& columns) {
  Console& console = game.console;
  const HighScoreEntry& player = PlayerEntry(game.scores, worm);
  const std::string name = player.Name.Text();
  WriteAt(console, CentredColumn(columns.NameCentre, name), 1, colour, name);
  console.GotoXY(columns.Lives, 1);
  console.WriteNumber(session.Worms[worm].Lives);
  console.Write(" Leben");
  console.GotoXY(columns.Score, 1);
  console.WriteNumber(player.Score, 5);
}

void DrawStatusLine(GameContext& game, const GameSession& session) {
  Console& console = game.console;
  const ColourProfile& colours = game.colours.ActiveColours;
  WriteAt(console, 36, 1, Colour::White, "Level ");
  console.WriteNumber(session.Level, 3);
  DrawPlayerStatus(game, session, First, colours.Worm1, Player1Columns);
  DrawPlayerStatus(game, session, Second, colours.Worm2, Player2Columns);
}

// Whether the head of `mover` lies on a stored point of `body`.
bool HeadOnPointOf(const WormState& mover, const WormState& body) {
  return HoldsPoint(body, mover.HeadX, mover.HeadY, mover.Half);
}

// The tests in their fixed order; the first that applies sets its flag. True when one did.
bool Collide(const LevelSet& levels, GameSession& session) {
  WormState& first = session.Worms[First];
  WormState& second = session.Worms[Second];
  if (HeadOnPointOf(first, first))
    first.Crashed = true;
  else if (HeadOnPointOf(second, second))
    second.Crashed = true;
  else if (first.HeadX == second.HeadX && first.HeadY == second.HeadY && first.Half == second.Half)
    session.HeadOn = true;
  else if (HeadOnPointOf(first, second))
    first.Crashed = true;
  else if (HeadOnPointOf(second, first))
    second.Crashed = true;
  if (first.Crashed || second.Crashed || session.HeadOn) return true;
  // The records are scanned in slot order, each against worm 1 before worm 2: the lower slot decides.
  const int firstSlot = ObstacleSlotAtPoint(levels, session.Level, first.HeadX, first.HeadY, first.Half);
  const int secondSlot = ObstacleSlotAtPoint(levels, session.Level, second.HeadX, second.HeadY, second.Half);
  if (firstSlot != 0 && (secondSlot == 0 || firstSlot <= secondSlot))
    first.Crashed = true;
  else if (secondSlot != 0)
    second.Crashed = true;
  return first.Crashed || second.Crashed;
}

void LoseBothLives(GameContext& game, GameSession& session) {
  --session.Level;  // the next level entry plays this level again
  TakeLife(game, session, First);
  TakeLife(game, session, Second);
  const auto texts = HeadOnMessages(game.scores.Player1Entry.Name.Text(), game.scores.Player2Entry.Name.Text(),
                                    session.Worms[First].Lives, session.Worms[Second].Lives);
  for (const std::string& text : texts) {
    MessageDialog(game, session, text);
    session.LastKey = LevelStartKey;  // so that the next box waits for a space bar of its own
  }
}

bool GameOver(const GameSession& session) {
  return session.Worms[First].Lives == 0 || session.Worms[Second].Lives == 0 || session.Level == LevelCount;
}

}  // namespace

void TwoPlayerLevelLoop(GameContext& game, GameSession& session) {
  const WormState& first = session.Worms[First];
  const WormState& second = session.Worms[Second];
  while (!GameOver(session)) {
    EnterTwoPlayerLevel(game, session);
    do {
      if (TwoPlayerTick(game, session) == GameFlow::Abandoned) return;
    } while (!first.Crashed && !second.Crashed && !session.HeadOn && !session.LevelDone);
    EndTwoPlayerLevel(game, session);
  }
}

void EnterTwoPlayerLevel(GameContext& game, GameSession& session) {
  const ColourProfile& colours = game.colours.ActiveColours;
  WormState& first = session.Worms[First];
  WormState& second = session.Worms[Second];
  BeginLevelEntry(game, session);
  DrawStatusLine(game, session);
  DrawLevelField(game, session);
  const LevelStartPoints& start = LevelStart[session.Level];
  PlaceWormAtStart(first, start.X1, start.Y1, start.Dir1);
  PlaceWormAtStart(second, start.X2, start.Y2, start.Dir2);
  session.LevelDone = false;
  session.HeadOn = false;
  session.LastKey = LevelStartKey;
  DrawStartPoint(game, first, colours.Worm1);
  DrawStartPoint(game, second, colours.Worm2);
  LevelStartMessage(game, session);
  session.LastKey = LevelStartKey;
}

GameFlow TwoPlayerTick(GameContext& game, GameSession& session) {
  const ColourProfile& colours = game.colours.ActiveColours;
  Console& console = game.console;
  WormState& first = session.Worms[First];
  WormState& second = session.Worms[Second];
  if (ReadTickKey(game, session) == GameFlow::Abandoned) return GameFlow::Abandoned;
  // Both move before either is tested, and worm 1 is tested first: when both leave the field, only
  // worm 1 loses a life.
  const bool firstLeft = MoveHead(first);
  const bool secondLeft = MoveHead(second);
  if (firstLeft || secondLeft) {
    (firstLeft ? first : second).Crashed = true;
    return GameFlow::GoOn;
  }
  // Neither new head is stored yet: each head is drawn beside the other worm's points from before this tick.
  const OtherWorm besideFirst{second, colours.Worm2};
  const OtherWorm besideSecond{first, colours.Worm1};
  DrawHead(game, session, First, colours.Worm1, &besideFirst);
  console.TextBackground(game.CurrentFieldColour);
  DrawHead(game, session, Second, colours.Worm2, &besideSecond);
  console.TextBackground(game.CurrentFieldColour);
  if (Collide(game.levels, session)) return GameFlow::GoOn;
  ScoreTables& scores = game.scores;
  TestDigit(game, session, First, colours.Worm1, scores.Player1Entry.Score, Player1Columns.Score);
  // Worm 2 meets the digit due now: the next one, when worm 1 has just run over the last.
  if (!session.LevelDone)
    TestDigit(game, session, Second, colours.Worm2, scores.Player2Entry.Score, Player2Columns.Score);
  if (session.LevelDone) return GameFlow::GoOn;
  StoreHead(game, session, First, colours.Worm1, &besideFirst);
  StoreHead(game, session, Second, colours.Worm2, &besideSecond);
  TickWait(game, session);
  return GameFlow::GoOn;
}

void EndTwoPlayerLevel(GameContext& game, GameSession& session) {
  if (session.Worms[First].Crashed)
    LoseLife(game, session, First);
  else if (session.Worms[Second].Crashed)
    LoseLife(game, session, Second);
  else if (session.HeadOn)
    LoseBothLives(game, session);
  else
    FinishLevel(game, session);
  if (GameOver(session)) {
    SavingNotice notice(game, GiveUpEntry);
    RecordTwoPlayerResults(game.scores, notice);
  }
}

std::vector<std::string> HeadOnMessages(std::string_view name1, std::string_view name2, int lives1, int lives2) {
  if (lives1 == 0 && lives2 == 0) return {"Ihr habt alle Leben verloren. DAS SPIEL IST ZU ENDE."};
  if (lives1 == 0) return {LifeLostMessage(name1, 0)};
  // The game is over for both, so player 1's lost life goes unannounced.
  if (lives2 == 0) return {LifeLostMessage(name2, 0)};
  return {LifeLostMessage(name1, lives1), LifeLostMessage(name2, lives2)};
}

}  // namespace zz
