#include "game/two_player_game.h"

#include "game/dialogs.h"
#include "game/digits.h"
#include "game/level_set.h"
#include "game/run_game.h"
#include "game/worm.h"
#include "startup/program.h"
#include "storage/ranking.h"

namespace zz {

namespace {

constexpr int First = 1;
constexpr int Second = 2;

void DrawPlayerStatus(Program& program, const GameSession& session, int worm, uint8_t colour,
                      const StatusColumns& columns) {
  Console& console = program.console;
  const HighScoreEntry& player = PlayerEntry(program, worm);
  const std::string name = player.Name.Text();
  console.TextColor(colour);
  console.GotoXY(CentredColumn(columns.NameCentre, name), 1);
  console.Write(name);
  console.GotoXY(columns.Lives, 1);
  console.WriteNumber(session.Worms[worm].Lives);
  console.Write(" Leben");
  console.GotoXY(columns.Score, 1);
  console.WriteNumber(player.Score, 5);
}

void DrawStatusLine(Program& program, const GameSession& session) {
  Console& console = program.console;
  const ColourProfile& colours = program.colours.ActiveColours;
  console.TextColor(15);
  console.GotoXY(36, 1);
  console.Write("Level ");
  console.WriteNumber(session.Level, 3);
  DrawPlayerStatus(program, session, First, colours.Worm1, Player1Columns);
  DrawPlayerStatus(program, session, Second, colours.Worm2, Player2Columns);
}

// Whether the head of `mover` lies on a stored point of `body`.
bool HeadOnPointOf(const WormState& mover, const WormState& body) {
  return HoldsPoint(body, mover.HeadX, mover.HeadY, mover.Half);
}

// The tests in their fixed order; the first that applies sets its flag. True when one did.
bool Collide(const Program& program, GameSession& session) {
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
  const int firstSlot = ObstacleSlotAtPoint(program, session.Level, first.HeadX, first.HeadY, first.Half);
  const int secondSlot = ObstacleSlotAtPoint(program, session.Level, second.HeadX, second.HeadY, second.Half);
  if (firstSlot != 0 && (secondSlot == 0 || firstSlot <= secondSlot))
    first.Crashed = true;
  else if (secondSlot != 0)
    second.Crashed = true;
  return first.Crashed || second.Crashed;
}

void LoseBothLives(Program& program, GameSession& session) {
  --session.Level;  // the next level entry plays this level again
  TakeLife(program, session, First);
  TakeLife(program, session, Second);
  const auto texts = HeadOnMessages(program.scores.Player1Entry.Name.Text(), program.scores.Player2Entry.Name.Text(),
                                    session.Worms[First].Lives, session.Worms[Second].Lives);
  for (const std::string& text : texts) {
    MessageDialog(program, session, text);
    session.LastKey = LevelStartKey;  // so that the next box waits for a space bar of its own
  }
}

bool GameOver(const GameSession& session) {
  return session.Worms[First].Lives == 0 || session.Worms[Second].Lives == 0 || session.Level == LevelCount;
}

}  // namespace

void TwoPlayerLevelLoop(Program& program, GameSession& session) {
  const WormState& first = session.Worms[First];
  const WormState& second = session.Worms[Second];
  while (!GameOver(session)) {
    EnterTwoPlayerLevel(program, session);
    do {
      if (TwoPlayerTick(program, session) == GameFlow::Abandoned) return;
    } while (!first.Crashed && !second.Crashed && !session.HeadOn && !session.LevelDone);
    EndTwoPlayerLevel(program, session);
  }
}

void EnterTwoPlayerLevel(Program& program, GameSession& session) {
  const ColourProfile& colours = program.colours.ActiveColours;
  WormState& first = session.Worms[First];
  WormState& second = session.Worms[Second];
  BeginLevelEntry(program, session);
  DrawStatusLine(program, session);
  DrawLevelField(program, session);
  const LevelStartPoints& start = LevelStart[session.Level];
  PlaceWormAtStart(first, start.X1, start.Y1, start.Dir1);
  PlaceWormAtStart(second, start.X2, start.Y2, start.Dir2);
  session.LevelDone = false;
  session.HeadOn = false;
  session.LastKey = LevelStartKey;
  DrawStartPoint(program, first, colours.Worm1);
  DrawStartPoint(program, second, colours.Worm2);
  LevelStartMessage(program, session);
  session.LastKey = LevelStartKey;
}

GameFlow TwoPlayerTick(Program& program, GameSession& session) {
  const ColourProfile& colours = program.colours.ActiveColours;
  Console& console = program.console;
  WormState& first = session.Worms[First];
  WormState& second = session.Worms[Second];
  if (ReadTickKey(program, session) == GameFlow::Abandoned) return GameFlow::Abandoned;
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
  DrawHead(program, session, First, colours.Worm1, &besideFirst);
  console.TextBackground(program.CurrentFieldColour);
  DrawHead(program, session, Second, colours.Worm2, &besideSecond);
  console.TextBackground(program.CurrentFieldColour);
  if (Collide(program, session)) return GameFlow::GoOn;
  ScoreTables& scores = program.scores;
  TestDigit(program, session, First, colours.Worm1, scores.Player1Entry.Score, Player1Columns.Score);
  // Worm 2 meets the digit due now: the next one, when worm 1 has just run over the last.
  if (!session.LevelDone)
    TestDigit(program, session, Second, colours.Worm2, scores.Player2Entry.Score, Player2Columns.Score);
  if (session.LevelDone) return GameFlow::GoOn;
  StoreHead(program, session, First, colours.Worm1, &besideFirst);
  StoreHead(program, session, Second, colours.Worm2, &besideSecond);
  TickWait(program, session);
  return GameFlow::GoOn;
}

void EndTwoPlayerLevel(Program& program, GameSession& session) {
  if (session.Worms[First].Crashed)
    LoseLife(program, session, First);
  else if (session.Worms[Second].Crashed)
    LoseLife(program, session, Second);
  else if (session.HeadOn)
    LoseBothLives(program, session);
  else
    FinishLevel(program, session);
  if (GameOver(session)) RecordTwoPlayerResults(program);
}

std::vector<std::string> HeadOnMessages(std::string_view name1, std::string_view name2, int lives1, int lives2) {
  if (lives1 == 0 && lives2 == 0) return {"Ihr habt alle Leben verloren. DAS SPIEL IST ZU ENDE."};
  if (lives1 == 0) return {LifeLostMessage(name1, 0)};
  // The game is over for both, so player 1's lost life goes unannounced.
  if (lives2 == 0) return {LifeLostMessage(name2, 0)};
  return {LifeLostMessage(name1, lives1), LifeLostMessage(name2, lives2)};
}

}  // namespace zz
