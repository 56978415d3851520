/*
 * Places the nine digits of a level, tests whether a worm's head has reached the one now due, and
 * derives the pace of play from it. CurrentDigit in the session links the functions: TestDigit
 * advances it on a hit, then has the next digit moved, shown and turned into a longer target for
 * that worm. PlaceDigits must have filled the cells before any of this.
 */
#include "game/digits.h"

#include <algorithm>
#include <cmath>

#include "game/game_rules.h"
#include "game/level_set.h"
#include "game/worm.h"
#include "game/game_context.h"
#include "platform/colours.h"

namespace zz {

namespace {

// Drawn over the whole screen width and height and retried until inside the field, so that every
// field cell is equally likely.
uint8_t RandomColumn(GameContext& game) {
  int column = 0;
  // Draws 0 to 79, so the field must have columns in that range or the loop would not end. Each
  // retry uses up a number of the shared generator and so shifts all later draws.
  do column = game.random.Draw(80);
  while (column < FieldLeft || column > FieldRight);
  return static_cast<uint8_t>(column);
}

uint8_t RandomRow(GameContext& game) {
  int row = 0;
  do row = game.random.Draw(25);
  while (row < FieldTop || row > FieldBottom);
  return static_cast<uint8_t>(row);
}

void DrawDigitCell(GameContext& game, GameSession& session, int digit) {
  session.DigitX[digit] = RandomColumn(game);
  session.DigitY[digit] = RandomRow(game);
}

void MoveDigitOffObstacles(GameContext& game, GameSession& session, int digit) {
  // Other digits are not tested, so two may share a cell; only the one now due is shown and can be
  // hit.
  while (ObstacleInCell(game.levels, session.Level, session.DigitX[digit], session.DigitY[digit]))
    DrawDigitCell(game, session, digit);
}

// A cell drawn here is tested against this worm and the obstacles only.
void MoveDigitOffWorm(GameContext& game, GameSession& session, int digit, const WormState& worm) {
  while (HoldsCell(worm, session.DigitX[digit], session.DigitY[digit])) {
    DrawDigitCell(game, session, digit);
    MoveDigitOffObstacles(game, session, digit);
  }
}

}  // namespace

void PlaceDigits(GameContext& game, GameSession& session) {
  // The order of the draws decides the layout: drawing column and row together for each digit
  // would give other cells from the same seed.
  for (int digit = 1; digit <= 9; ++digit) session.DigitX[digit] = RandomColumn(game);
  for (int digit = 1; digit <= 9; ++digit) session.DigitY[digit] = RandomRow(game);
  for (int digit = 1; digit <= 9; ++digit) MoveDigitOffObstacles(game, session, digit);
}

void RelocateDigit(GameContext& game, GameSession& session) {
  const int digit = session.CurrentDigit;
  // PlaceDigits looked at obstacles only, so a worm may lie on the cell by the time its digit
  // falls due.
  MoveDigitOffWorm(game, session, digit, session.Worms[1]);
  if (session.PlayerCount == 2) MoveDigitOffWorm(game, session, digit, session.Worms[2]);
}

void ShowDigit(GameContext& game, const GameSession& session) {
  Console& console = game.console;
  const int digit = session.CurrentDigit;
  console.TextColor(game.colours.ActiveColours.Digits);
  console.GotoXY(session.DigitX[digit], session.DigitY[digit]);
  console.WriteChar(static_cast<uint8_t>('0' + digit));
}

void TestDigit(GameContext& game, GameSession& session, int wormIndex, uint8_t colour, int32_t& score,
               int scoreColumn) {
  const WormState& worm = session.Worms[wormIndex];
  const int digit = session.CurrentDigit;
  if (worm.HeadX != session.DigitX[digit] || worm.HeadY != session.DigitY[digit]) return;
  // Digit 5 on level 3 of a game begun on level 1 brings 5 * 3 = 15 points; on the starting level
  // the factor is 1.
  score += digit * (session.Level - game.StartLevel + 1);
  Console& console = game.console;
  console.GotoXY(scoreColumn, 1);
  console.TextBackground(Colour::Black);
  console.TextColor(session.PlayerCount == 2 ? colour : Colour::White);
  console.WriteNumber(score, 5);
  console.TextBackground(game.CurrentFieldColour);
  session.CurrentDigit = static_cast<int16_t>(digit + 1);
  // TargetLengths ends at index 9, so 10 must not reach the lines below.
  if (session.CurrentDigit == 10) {
    session.LevelDone = true;
    return;
  }
  RelocateDigit(game, session);
  ShowDigit(game, session);
  // ShowDigit left the digit colour set; the worm's own is needed again.
  console.TextColor(colour);
  // Only the worm that hit the digit grows: after digit 1 its target is TargetLengths[2], 7.
  session.Worms[wormIndex].TargetLength = TargetLengths[session.CurrentDigit];
}

int TickWaitUnits(int speed, int currentDigit) {
  const int halfDigit = static_cast<int>(std::lround(currentDigit / 2.0));
  // Speed 50 at digit 5 gives 50 - 3 = 47. Without the floor, speed 1 at digit 9 would give -4,
  // which the cast in TickWait would turn into 65532 units.
  return std::max(0, speed - halfDigit);
}

void TickWait(GameContext& game, const GameSession& session) {
  WaitUnits(game.machine, game.DelayFactor, static_cast<uint16_t>(TickWaitUnits(game.Speed, session.CurrentDigit)));
}

void CheckBonusLife(GameContext& game, GameSession& session) {
  const ScoreTables& scores = game.scores;
  // With two players both must have scored, or neither gets the life.
  const bool earned = scores.Player1Entry.Score > 0 && session.Level % BonusLifeLevelStep == 0 &&
                      game.Speed < BonusLifeSpeedLimit &&
                      (session.PlayerCount != 2 || scores.Player2Entry.Score > 0);
  if (!earned) return;
  ++session.Worms[1].Lives;
  if (session.PlayerCount == 2) ++session.Worms[2].Lives;
}

}  // namespace zz
