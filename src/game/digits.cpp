#include "game/digits.h"

#include <algorithm>
#include <cmath>

#include "game/game_rules.h"
#include "game/level_set.h"
#include "game/worm.h"
#include "startup/delay.h"
#include "startup/program.h"

namespace zz {

namespace {

// Drawn over the whole screen width and height and retried until inside the field, so that every
// field cell is equally likely.
uint8_t RandomColumn(Program& program) {
  int column = 0;
  do column = program.random.Draw(80);
  while (column < FieldLeft || column > FieldRight);
  return static_cast<uint8_t>(column);
}

uint8_t RandomRow(Program& program) {
  int row = 0;
  do row = program.random.Draw(25);
  while (row < FieldTop || row > FieldBottom);
  return static_cast<uint8_t>(row);
}

void DrawDigitCell(Program& program, GameSession& session, int digit) {
  session.DigitX[digit] = RandomColumn(program);
  session.DigitY[digit] = RandomRow(program);
}

void MoveDigitOffObstacles(Program& program, GameSession& session, int digit) {
  while (ObstacleInCell(program, session.Level, session.DigitX[digit], session.DigitY[digit]))
    DrawDigitCell(program, session, digit);
}

// A cell drawn here is tested against this worm and the obstacles only.
void MoveDigitOffWorm(Program& program, GameSession& session, int digit, const WormState& worm) {
  while (HoldsCell(worm, session.DigitX[digit], session.DigitY[digit])) {
    DrawDigitCell(program, session, digit);
    MoveDigitOffObstacles(program, session, digit);
  }
}

}  // namespace

void PlaceDigits(Program& program, GameSession& session) {
  for (int digit = 1; digit <= 9; ++digit) session.DigitX[digit] = RandomColumn(program);
  for (int digit = 1; digit <= 9; ++digit) session.DigitY[digit] = RandomRow(program);
  for (int digit = 1; digit <= 9; ++digit) MoveDigitOffObstacles(program, session, digit);
}

void RelocateDigit(Program& program, GameSession& session) {
  const int digit = session.CurrentDigit;
  MoveDigitOffWorm(program, session, digit, session.Worms[1]);
  if (session.PlayerCount == 2) MoveDigitOffWorm(program, session, digit, session.Worms[2]);
}

void ShowDigit(Program& program, const GameSession& session) {
  Console& console = program.console;
  const int digit = session.CurrentDigit;
  console.TextColor(program.colours.ActiveColours.Digits);
  console.GotoXY(session.DigitX[digit], session.DigitY[digit]);
  console.WriteChar(static_cast<uint8_t>('0' + digit));
}

void TestDigit(Program& program, GameSession& session, int wormIndex, uint8_t colour, int32_t& score, int scoreColumn) {
  const WormState& worm = session.Worms[wormIndex];
  const int digit = session.CurrentDigit;
  if (worm.HeadX != session.DigitX[digit] || worm.HeadY != session.DigitY[digit]) return;
  score += digit * (session.Level - program.StartLevel + 1);
  Console& console = program.console;
  console.GotoXY(scoreColumn, 1);
  console.TextBackground(0);
  console.TextColor(session.PlayerCount == 2 ? colour : 15);
  console.WriteNumber(score, 5);
  console.TextBackground(program.CurrentFieldColour);
  session.CurrentDigit = static_cast<int16_t>(digit + 1);
  if (session.CurrentDigit == 10) {
    session.LevelDone = true;
    return;
  }
  RelocateDigit(program, session);
  ShowDigit(program, session);
  console.TextColor(colour);
  session.Worms[wormIndex].TargetLength = TargetLengths[session.CurrentDigit];
}

int TickWaitUnits(int speed, int currentDigit) {
  const int halfDigit = static_cast<int>(std::lround(currentDigit / 2.0));
  return std::max(0, speed - halfDigit);
}

void TickWait(Program& program, const GameSession& session) {
  WaitUnits(program, static_cast<uint16_t>(TickWaitUnits(program.Speed, session.CurrentDigit)));
}

void CheckBonusLife(Program& program, GameSession& session) {
  const ScoreTables& scores = program.scores;
  const bool earned = scores.Player1Entry.Score > 0 && session.Level % BonusLifeLevelStep == 0 &&
                      program.Speed < BonusLifeSpeedLimit &&
                      (session.PlayerCount != 2 || scores.Player2Entry.Score > 0);
  if (!earned) return;
  ++session.Worms[1].Lives;
  if (session.PlayerCount == 2) ++session.Worms[2].Lives;
}

}  // namespace zz
