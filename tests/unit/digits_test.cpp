// The digits of a level: placement, running over one, score, growth, the tick wait and the bonus life.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "game/digits.h"
#include "game/level_set.h"
#include "game/one_player_game.h"
#include "game/worm.h"
#include "support/game_fixture.h"

namespace zz::test {
namespace {

// Runs the real game code for digits against a test game whose screen and clock the tests can read
// back. SetUp starts a one-player game on level 1, DigitAhead puts worm 1 one step before a chosen
// digit, and Tick plays one step that has to leave the game running. The tests then compare the
// session, the score, the screen cells and the number of clock queries. Placement, relocation, the
// wait and the bonus life are also called directly, after their inputs have been written into the
// shared session and program.
class DigitsTest : public GameTest {
 protected:
  void SetUp() override {
    StartOnePlayerGame("Ziffer", 0);
    DrawLevel(1);
    // At speed 1 the wait comes to 0 units for each digit from 1 to 9, so ticks in these tests
    // cost next to no time.
    program.Speed = 1;
  }
  // The due digit at (column, row), worm 1 one step left of it in the given half.
  void DigitAhead(int digit, int column, int row, uint8_t half) {
    // Placement goes first because it writes all nine positions; run later, it would overwrite the
    // chosen cell of the due digit.
    PlaceDigits(program, session);
    session.CurrentDigit = static_cast<int16_t>(digit);
    session.DigitX[digit] = static_cast<uint8_t>(column);
    session.DigitY[digit] = static_cast<uint8_t>(row);
    // For column 40 the points are 38 and 39 with the head last, so one step to the right enters
    // 40. The column must be at least 4 to keep both points inside the field.
    SetWorm({{static_cast<uint8_t>(column - 2), static_cast<uint8_t>(row), half},
             {static_cast<uint8_t>(column - 1), static_cast<uint8_t>(row), half}},
            Right);
  }
  // A failed ASSERT returns from this helper only; the calling test carries on with its own
  // checks.
  void Tick() { ASSERT_EQ(OnePlayerTick(program, session), GameFlow::GoOn); }
};

TEST_F(DigitsTest, AHeadInEitherHalfOfTheCellRunsOverTheDigit) {
  for (uint8_t half : {LowerHalf, UpperHalf}) {
    SCOPED_TRACE(half == LowerHalf ? "lower half" : "upper half");
    // The score carries over between the two passes, so without this the second would end at 2.
    program.scores.Player1Entry.Score = 0;
    DigitAhead(1, 40, 12, half);
    Tick();
    EXPECT_EQ(session.CurrentDigit, 2);
    EXPECT_EQ(program.scores.Player1Entry.Score, 1);
    // 7 is the target that goes with digit 2, now due.
    EXPECT_EQ(session.Worms[1].TargetLength, 7);
    // The next digit shows in its cell, and the score on the status line in white on black.
    const int x = session.DigitX[2], y = session.DigitY[2];
    EXPECT_EQ(host.CharAt(x, y), '2');
    EXPECT_EQ(CellAttr(x, y), Attribute(TestColours.Digits, TestColours.Field));
    EXPECT_EQ(host.TextAt(58, 1, 5), "    1");
    // The score is right-aligned in columns 58 to 62, so its single digit stands in 62.
    EXPECT_EQ(CellAttr(62, 1), Attribute(15, 0));
  }
}

TEST_F(DigitsTest, PassingTheDigitsRowOrColumnDoesNotRunOverIt) {
  DigitAhead(1, 40, 12, LowerHalf);
  // The head still enters (40, 12), now in the digit's column but one row above it.
  session.DigitY[1] = 13;
  Tick();
  EXPECT_EQ(session.CurrentDigit, 1);
  EXPECT_EQ(program.scores.Player1Entry.Score, 0);
}

// After is Before + Digit * (Level - StartLevel + 1). Level 12 from 10 counts as three levels, so
// digit 7 turns 50 into 50 + 7 * 3 = 71.
struct ScoreCase {
  int Level;
  int StartLevel;
  int Digit;
  int32_t Before;
  int32_t After;
};

TEST_F(DigitsTest, ADigitScoresItsValueTimesTheLevelsPlayedSoFar) {
  const std::vector<ScoreCase> cases = {
      {1, 1, 1, 0, 1},      {1, 1, 8, 28, 36},   {2, 1, 5, 0, 10},     {17, 1, 5, 100, 185},
      {10, 10, 3, 0, 3},    {12, 10, 7, 50, 71}, {17, 10, 9, 0, 72},   {9, 1, 4, 99999, 100035},
  };
  for (const ScoreCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "level " << c.Level << " from " << c.StartLevel << " digit " << c.Digit);
    // The level has to be set before DigitAhead, since placement goes by the session's level.
    session.Level = static_cast<int16_t>(c.Level);
    program.StartLevel = static_cast<uint8_t>(c.StartLevel);
    program.scores.Player1Entry.Score = c.Before;
    DigitAhead(c.Digit, 40, 12, LowerHalf);
    Tick();
    EXPECT_EQ(program.scores.Player1Entry.Score, c.After);
  }
  // Six digits take the room they need.
  EXPECT_EQ(host.TextAt(58, 1, 6), "100035");
}

TEST_F(DigitsTest, TheWormsTargetBecomesTheEntryOfTheNextDigit) {
  // Entry 0 is the target after digit 1. There is no ninth entry, because digit 9 ends the level
  // and leaves the target alone.
  const std::vector<int> expected = {7, 15, 25, 39, 70, 100, 130, 170};
  for (int digit = 1; digit <= 8; ++digit) {
    DigitAhead(digit, 40, 12, LowerHalf);
    Tick();
    EXPECT_EQ(session.Worms[1].TargetLength, expected[digit - 1]) << "after digit " << digit;
  }
}

TEST_F(DigitsTest, DigitNineEndsTheLevelAndTheTickBeforeTheHeadIsStored) {
  DigitAhead(9, 40, 12, UpperHalf);
  // Even a wait of 0 queries the clock once, so an unchanged count proves that the wait was not
  // reached at all.
  const int64_t queries = machine.ClockQueries();
  Tick();
  EXPECT_TRUE(session.LevelDone);
  EXPECT_EQ(session.CurrentDigit, 10);
  EXPECT_EQ(program.scores.Player1Entry.Score, 9);
  const WormState& worm = session.Worms[1];
  EXPECT_EQ(worm.SegmentCount, 2);  // not stored
  EXPECT_EQ(worm.TargetLength, 4);  // as it was
  EXPECT_EQ(machine.ClockQueries(), queries);  // and no wait
  EXPECT_EQ(host.CharAt(40, 12), UpperHalfGlyph);  // the head as drawn
}

// The units are speed minus half the digit, fractions dropped and not below 0: 50 with digit 3
// gives 48.5, so 48.
TEST_F(DigitsTest, TheTickWaitsSpeedLessHalfTheDueDigit) {
  program.DelayFactor = 1.0;  // one clock query per unit
  const std::vector<int> atSpeed50 = {49, 49, 48, 48, 47, 47, 46, 46, 45};
  for (int speed : {50, 1}) {
    program.Speed = static_cast<int16_t>(speed);
    for (int digit = 1; digit <= 9; ++digit) {
      session.CurrentDigit = static_cast<int16_t>(digit);
      const int expectedUnits = speed == 50 ? atSpeed50[digit - 1] : 0;
      EXPECT_EQ(TickWaitUnits(speed, digit), expectedUnits);
      const int64_t before = machine.ClockQueries();
      TickWait(program, session);
      // A wait of 0 still queries the clock once.
      EXPECT_EQ(machine.ClockQueries() - before, std::max(1, expectedUnits)) << "speed " << speed << " digit " << digit;
    }
  }
  // The edge of the clamp for digit 9: 4 - 4.5 is negative and gives 0, 5 - 4.5 = 0.5 drops to 0,
  // and 6 - 4.5 = 1.5 drops to 1.
  EXPECT_EQ(TickWaitUnits(4, 9), 0);
  EXPECT_EQ(TickWaitUnits(5, 9), 0);
  EXPECT_EQ(TickWaitUnits(6, 9), 1);
}

TEST_F(DigitsTest, AnOrdinaryTickEndsWithTheWait) {
  program.DelayFactor = 1.0;
  program.Speed = 50;
  DigitAhead(3, 70, 20, LowerHalf);
  // This replaces the worm DigitAhead laid, far from the digit at (70, 20), so digit 3 stays due
  // throughout the tick.
  SetWorm({{30, 12, LowerHalf}}, Right);
  const int64_t before = machine.ClockQueries();
  Tick();
  // 50 - 1.5 drops to 48. The count spans the whole tick, so a clock query anywhere else in it
  // would fail here.
  EXPECT_EQ(machine.ClockQueries() - before, 48);
}

struct BonusCase {
  int Players;
  int Level;
  int32_t Score1, Score2;
  int Speed;
  int Lives1After, Lives2After;  // both worms start with 3
};

TEST_F(DigitsTest, ABonusLifeNeedsLevelTenPointsAndASpeedBelow75) {
  // The level must be exactly 10, and with two players both need points: scores 5 and 0 give
  // neither a life. With one player, worm 2 keeps its 3.
  const std::vector<BonusCase> cases = {
      {1, 10, 5, 0, 50, 4, 3},  {1, 10, 0, 0, 50, 3, 3},   {1, 10, 5, 0, 75, 3, 3},  {1, 10, 5, 0, 74, 4, 3},
      {1, 9, 5, 0, 50, 3, 3},   {1, 11, 5, 0, 1, 3, 3},    {2, 10, 5, 5, 50, 4, 4},  {2, 10, 5, 0, 50, 3, 3},
      {2, 10, 0, 5, 50, 3, 3},  {2, 10, 5, 5, 80, 3, 3},   {2, 17, 5, 5, 50, 3, 3},
      // Each threshold from both sides: the first point, the fastest speed, 74 and 75 for two players.
      {1, 10, 1, 0, 74, 4, 3},  {1, 10, 5, 0, 1, 4, 3},    {2, 10, 1, 1, 74, 4, 4},  {2, 10, 5, 5, 75, 3, 3},
      {2, 10, 5, 5, 1, 4, 4},   {2, 9, 5, 5, 50, 3, 3},    {2, 11, 5, 5, 50, 3, 3},  {1, 1, 5, 0, 50, 3, 3},
  };
  for (const BonusCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.Players << " players, level " << c.Level << ", scores " << c.Score1
                                      << "/" << c.Score2 << ", speed " << c.Speed);
    session.PlayerCount = static_cast<uint8_t>(c.Players);
    session.Level = static_cast<int16_t>(c.Level);
    program.scores.Player1Entry.Score = c.Score1;
    program.scores.Player2Entry.Score = c.Score2;
    program.Speed = static_cast<int16_t>(c.Speed);
    // An earlier case may have added a life, so both counts start afresh.
    session.Worms[1].Lives = 3;
    session.Worms[2].Lives = 3;
    CheckBonusLife(program, session);
    EXPECT_EQ(session.Worms[1].Lives, c.Lives1After);
    EXPECT_EQ(session.Worms[2].Lives, c.Lives2After);
  }
}

// Every column from 2 to 79 and every row from 3 to 24 gets digits, the outermost ones too, and no
// digit ever lands outside them.
TEST_F(DigitsTest, DigitsReachEveryCellOfTheFieldAndNoneBeyond) {
  session.Level = 1;  // its only record lies in the status line
  std::set<int> columns, rows;
  // 400 rounds of nine digits make 3600 positions, on average about 46 for each of the 78 columns,
  // so a gap by chance is very unlikely.
  for (int round = 0; round < 400; ++round) {
    PlaceDigits(program, session);
    for (int digit = 1; digit <= 9; ++digit) {
      columns.insert(session.DigitX[digit]);
      rows.insert(session.DigitY[digit]);
    }
  }
  std::set<int> fieldColumns, fieldRows;
  for (int column = 2; column <= 79; ++column) fieldColumns.insert(column);
  for (int row = 3; row <= 24; ++row) fieldRows.insert(row);
  // Comparing whole sets catches a column that was missed as well as one outside the field.
  EXPECT_EQ(columns, fieldColumns);
  EXPECT_EQ(rows, fieldRows);
}

TEST_F(DigitsTest, DigitsAreNeverPlacedOnAnObstacleCell) {
  // 466 half-cell records over a quarter of the field: most first draws hit one.
  auto& records = program.levels.Obstacles[16];
  int slot = 1;
  // Records count from 1 up to and including ObstacleCount. Both loops test the slot, as leaving
  // the inner one does not end the outer. 466 records fill 21 rows of 22 cells and 4 cells of the
  // last row.
  for (int row = FieldTop; row <= FieldBottom && slot <= ObstacleCount[16]; ++row)
    for (int column = 20; column < 42 && slot <= ObstacleCount[16]; ++column)
      records[slot++] = {static_cast<int16_t>(column), static_cast<int16_t>(row), LowerHalf};
  session.Level = 16;
  for (int round = 0; round < 20; ++round) {
    PlaceDigits(program, session);
    for (int digit = 1; digit <= 9; ++digit) {
      const int x = session.DigitX[digit], y = session.DigitY[digit];
      ASSERT_TRUE(x >= FieldLeft && x <= FieldRight && y >= FieldTop && y <= FieldBottom);
      ASSERT_FALSE(ObstacleInCell(program.levels, 16, x, y)) << "digit " << digit << " at " << x << "," << y;
    }
  }
}

// A long worm 1 along rows 5 to 8 and a worm 2 along rows 15 to 18, 160 points each.
void LayTwoLongWorms(GameSession& session) {
  for (int w : {1, 2}) {
    WormState& worm = session.Worms[w];
    worm.SegmentCount = 160;
    for (int slot = 1; slot <= 160; ++slot) {
      const int index = slot - 1;
      // Each row takes 40 points, columns 2 to 41. For worm 1, slot 1 is (2, 5), slot 41 starts
      // the next row at (2, 6), and slot 160 is (41, 8).
      worm.Segments[slot] = {static_cast<uint8_t>(2 + index % 40), static_cast<uint8_t>((w == 1 ? 5 : 15) + index / 40),
                             LowerHalf};
    }
  }
}

TEST_F(DigitsTest, TheNextDigitMovesOffTheWormsAndTheObstacles) {
  LayTwoLongWorms(session);
  SetObstacles(2, {{50, 10, UpperHalf}});
  for (int players : {1, 2}) {
    SCOPED_TRACE(::testing::Message() << players << " players");
    session.PlayerCount = static_cast<uint8_t>(players);
    for (int round = 0; round < 30; ++round) {
      session.CurrentDigit = 4;
      // Rounds 0 to 29 start at columns 2 to 31, in the second row of worm 1 or worm 2, so each
      // start lies on a worm and the digit has to move.
      session.DigitX[4] = static_cast<uint8_t>(2 + round);
      session.DigitY[4] = players == 1 ? 6 : 16;
      RelocateDigit(program, session);
      const int x = session.DigitX[4], y = session.DigitY[4];
      EXPECT_FALSE(HoldsCell(session.Worms[1], x, y) && players == 1);
      // With one player worm 2 does not count, and the digit may land on it.
      EXPECT_FALSE(HoldsCell(session.Worms[2], x, y) && players == 2);
      EXPECT_FALSE(ObstacleInCell(program.levels, 2, x, y));
    }
  }
}

TEST_F(DigitsTest, WithOnePlayerWormTwoDoesNotMoveTheDigit) {
  LayTwoLongWorms(session);
  session.PlayerCount = 1;
  session.CurrentDigit = 4;
  // (10, 16) is slot 49 of worm 2 and clear of worm 1, so only worm 2 could make the digit move.
  session.DigitX[4] = 10;
  session.DigitY[4] = 16;
  RelocateDigit(program, session);
  EXPECT_EQ(session.DigitX[4], 10);
  EXPECT_EQ(session.DigitY[4], 16);
}

}  // namespace
}  // namespace zz::test
