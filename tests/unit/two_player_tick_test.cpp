// One tick of two worms: keys, shared cells, the order of the collision tests, the digit and the wait.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/digits.h"
#include "game/two_player_game.h"
#include "game/worm.h"
#include "platform/keys.h"
#include "support/game_fixture.h"

namespace zz::test {
namespace {

class TwoPlayerTickTest : public GameTest {
 protected:
  // The tests share this start: a two-player game from level 1 with level 2 on the screen. Tests
  // that measure the wait or the digits set Speed, DelayFactor and the digit positions again
  // themselves.
  void SetUp() override {
    StartTwoPlayerGame("Anna", "Bert", 1);
    DrawLevel(2);
    program.Speed = 1;
    session.CurrentDigit = 1;
    session.DigitX[1] = 2;  // out of the way of every test worm
    session.DigitY[1] = 24;
  }
  // A tick returns GoOn even when a worm crashes or the level is done; those results are read from
  // the session. A failed ASSERT leaves only this helper, so the calling test carries on with its
  // own checks.
  void Tick() { ASSERT_EQ(TwoPlayerTick(program, session), GameFlow::GoOn); }
  // A cell attribute as the game sets it where both worms meet: background colour taken whole.
  static uint8_t Shared(int background, int foreground) { return static_cast<uint8_t>(background * 16 + foreground); }
};

// A score as the status line writes it, right-aligned in five columns.
std::string Padded(int32_t score) {
  // The score may have at most five characters, since the subtraction below is unsigned and would
  // wrap for a longer one. 18 becomes three spaces and "18".
  std::string digits = std::to_string(score);
  return std::string(5 - digits.size(), ' ') + digits;
}

// A letter has its character in the first field and 0 as scan code; the arrow keys in the test
// below are the reverse, with character 0 and the scan code second.
constexpr Keystroke Letter(char c) { return {static_cast<uint8_t>(c), 0}; }

// Keys are all pushed before the first tick, and DirectionsAfterTick has one pair for each tick.
// Both lists must be equally long, because the test wants a key waiting before each tick and none
// after the last.
struct KeyCase {
  const char* Name;
  uint8_t Start1, Start2;
  std::vector<Keystroke> Keys;
  std::vector<std::pair<uint8_t, uint8_t>> DirectionsAfterTick;  // worm 1, worm 2
};

TEST_F(TwoPlayerTickTest, OneKeyPerTickSteersTheWormItBelongsTo) {
  const Keystroke up{0, Scan::Up}, down{0, Scan::Down}, right{0, Scan::Right};
  // A key against the worm's present direction is dropped, and only small letters steer worm 2.
  // 'H' works for worm 1 because its code, 72, is also the PC scan code of the up arrow.
  const std::vector<KeyCase> cases = {
      {"d turns worm 2 right", Right, Up, {Letter('d')}, {{Right, Right}}},
      {"a turns worm 2 left", Right, Down, {Letter('a')}, {{Right, Left}}},
      {"w turns worm 2 up", Right, Left, {Letter('w')}, {{Right, Up}}},
      {"s turns worm 2 down", Right, Left, {Letter('s')}, {{Right, Down}}},
      {"a while worm 2 goes right is ignored", Left, Right, {Letter('a')}, {{Left, Right}}},
      {"w while worm 2 goes down is ignored", Left, Down, {Letter('w')}, {{Left, Down}}},
      {"Shift+W does not steer", Right, Left, {Letter('W')}, {{Right, Left}}},
      {"Shift+A does not steer", Right, Down, {Letter('A')}, {{Right, Down}}},
      {"Shift+D and Shift+S do not steer", Right, Up, {Letter('D'), Letter('S')}, {{Right, Up}, {Right, Up}}},
      {"an arrow steers worm 1 only", Down, Down, {right}, {{Right, Down}}},
      {"a letter steers worm 2 only", Down, Down, {Letter('a')}, {{Down, Left}}},
      {"plain H steers worm 1 as the up arrow does", Right, Right, {Letter('H')}, {{Up, Right}}},
      {"two keys for different worms: the second waits for the next tick", Right, Right, {up, Letter('s')},
       {{Up, Right}, {Up, Down}}},
      {"the other way round", Right, Right, {Letter('w'), down}, {{Right, Up}, {Down, Up}}},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The key buffer outlives a case, so a key left over from a failed one would steer the worms
    // of the next.
    machine.Keys().Clear();
    // One-point worms 40 columns apart cannot meet or leave the field in the one or two ticks of a
    // case, whichever way they turn.
    SetWorm({{20, 12, LowerHalf}}, c.Start1, 1);
    SetWorm({{60, 12, LowerHalf}}, c.Start2, 2);
    for (const Keystroke& key : c.Keys) machine.Keys().Push(key);
    for (auto [expected1, expected2] : c.DirectionsAfterTick) {
      EXPECT_EQ(machine.Keys().Empty(), false);
      Tick();
      EXPECT_EQ(session.Worms[1].Direction, expected1);
      EXPECT_EQ(session.Worms[2].Direction, expected2);
    }
    // A key that steers nobody is still taken from the buffer: after a single 'W' the directions
    // are unchanged and the buffer is empty.
    EXPECT_TRUE(machine.Keys().Empty());
  }
}

// Worm points are listed from the tail to the head, so {38, 39} going right enters column 40 in
// the tick. Column and Row name the cell looked at afterwards, with its expected character and
// attribute.
struct CellCase {
  const char* Name;
  std::vector<WormSegment> Worm1;
  uint8_t Direction1;
  std::vector<WormSegment> Worm2;
  uint8_t Direction2;
  int Column, Row;
  uint8_t Glyph;
  uint8_t Attr;
};

TEST_F(TwoPlayerTickTest, HeadsInTheTwoHalvesOfOneCellShowTheOtherWormOnlyOnceItIsStored) {
  const uint8_t w1 = TestColours.Worm1, w2 = TestColours.Worm2;
  // The worm drawn last gives the foreground, and the background is the other worm's colour only
  // if that worm has a stored point in the other half. In the first case worm 1's head is drawn in
  // (40, 12) but not yet stored, so worm 2 is drawn on the field colour.
  const std::vector<CellCase> cases = {
      {"both enter in one tick: worm 2, drawn second, shows the field beside it",
       {{38, 12, LowerHalf}, {39, 12, LowerHalf}}, Right, {{42, 12, UpperHalf}, {41, 12, UpperHalf}}, Left,
       40, 12, UpperHalfGlyph, Attribute(w2, TestColours.Field)},
      {"the same with the halves the other way round",
       {{38, 12, UpperHalf}, {39, 12, UpperHalf}}, Right, {{42, 12, LowerHalf}, {41, 12, LowerHalf}}, Left,
       40, 12, LowerHalfGlyph, Attribute(w2, TestColours.Field)},
      {"worm 1 beside an older point of worm 2",
       {{38, 12, LowerHalf}, {39, 12, LowerHalf}}, Right, {{40, 12, UpperHalf}, {41, 12, UpperHalf}}, Right,
       40, 12, LowerHalfGlyph, Shared(w2, w1)},
      {"worm 2 beside an older point of worm 1",
       {{40, 12, LowerHalf}, {41, 12, LowerHalf}}, Right, {{38, 12, UpperHalf}, {39, 12, UpperHalf}}, Right,
       40, 12, UpperHalfGlyph, Shared(w1, w2)},
      {"worm 1 down into the upper half above worm 2",
       {{40, 10, UpperHalf}, {40, 10, LowerHalf}}, Down, {{40, 11, LowerHalf}, {41, 11, LowerHalf}}, Right,
       40, 11, UpperHalfGlyph, Shared(w2, w1)},
      {"worm 2 up into the lower half below worm 1",
       {{40, 9, UpperHalf}, {41, 9, UpperHalf}}, Right, {{40, 10, LowerHalf}, {40, 10, UpperHalf}}, Up,
       40, 9, LowerHalfGlyph, Shared(w1, w2)},
      {"worm 1 up within its cell below worm 2: a full block, no colour of worm 2 behind it",
       {{41, 12, LowerHalf}, {40, 12, LowerHalf}}, Up, {{39, 11, LowerHalf}, {40, 11, LowerHalf}}, Right,
       40, 12, FullBlockGlyph, Attribute(w1, TestColours.Field)},
  };
  for (const CellCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Drawing the level again removes the worms of the case before, whose cells would otherwise
    // mix with this one's.
    DrawLevel(2);
    SetWorm(c.Worm1, c.Direction1, 1);
    SetWorm(c.Worm2, c.Direction2, 2);
    Tick();
    // A collision would end the tick early, so these checks make sure that the cell compared below
    // comes from a complete move.
    EXPECT_FALSE(session.Worms[1].Crashed);
    EXPECT_FALSE(session.Worms[2].Crashed);
    EXPECT_FALSE(session.HeadOn);
    EXPECT_EQ(host.CharAt(c.Column, c.Row), c.Glyph);
    EXPECT_EQ(CellAttr(c.Column, c.Row), c.Attr);
  }
}

// Like CellCase, but the cell looked at is always (40, 12), and the flags say which worm loses its
// oldest point in this tick.
struct TailCase {
  const char* Name;
  std::vector<WormSegment> Worm1;
  uint8_t Direction1;
  bool Worm1AtTarget;  // this tick erases its tail
  std::vector<WormSegment> Worm2;
  uint8_t Direction2;
  bool Worm2AtTarget;
  uint8_t Glyph;  // left in cell (40, 12)
  uint8_t Attr;
};

TEST_F(TwoPlayerTickTest, AnErasedTailLeavesTheOtherWormsHalfOnTheField) {
  const uint8_t w1 = TestColours.Worm1, w2 = TestColours.Worm2, field = TestColours.Field;
  // The erased half takes the field colour as background, and the half that stays keeps its worm's
  // colour as foreground. In the fourth case worm 2's points do not hold the cell yet when worm
  // 1's tail goes, and its half must survive all the same.
  const std::vector<TailCase> cases = {
      {"worm 2's tail leaves worm 1's older point",
       {{40, 12, LowerHalf}, {41, 12, LowerHalf}}, Right, false,
       {{40, 12, UpperHalf}, {39, 12, UpperHalf}}, Left, true, LowerHalfGlyph, Shared(field, w1)},
      {"worm 1's tail leaves worm 2's older point",
       {{40, 12, LowerHalf}, {39, 12, LowerHalf}}, Left, true,
       {{40, 12, UpperHalf}, {41, 12, UpperHalf}}, Right, false, UpperHalfGlyph, Shared(field, w2)},
      {"worm 2's tail leaves the point beside worm 1's new head, stored just before",
       {{38, 12, LowerHalf}, {39, 12, LowerHalf}}, Right, false,
       {{40, 12, UpperHalf}, {39, 12, UpperHalf}}, Left, true, LowerHalfGlyph, Shared(field, w1)},
      {"worm 1's tail leaves the cell worm 2's new head has just entered, before that head is stored",
       {{40, 12, LowerHalf}, {39, 12, LowerHalf}}, Left, true,
       {{42, 12, UpperHalf}, {41, 12, UpperHalf}}, Left, false, UpperHalfGlyph, Shared(field, w2)},
      {"worm 1's tail leaves a cell nobody else is in: the whole cell is cleared",
       {{40, 12, LowerHalf}, {39, 12, LowerHalf}}, Left, true,
       {{44, 12, UpperHalf}, {43, 12, UpperHalf}}, Left, false, FullBlockGlyph, Attribute(field, field)},
  };
  for (const TailCase& c : cases) {
    SCOPED_TRACE(c.Name);
    DrawLevel(2);
    WormState& first = SetWorm(c.Worm1, c.Direction1, 1);
    // The new head brings the count up to this target, which makes the tick drop the oldest point:
    // a worm of two points gets target 3. Without this the worm would go on growing and erase
    // nothing.
    if (c.Worm1AtTarget) first.TargetLength = static_cast<int16_t>(first.SegmentCount + 1);
    WormState& second = SetWorm(c.Worm2, c.Direction2, 2);
    if (c.Worm2AtTarget) second.TargetLength = static_cast<int16_t>(second.SegmentCount + 1);
    Tick();
    // This has to be an ASSERT: after a crash no tail would have been erased, and the cell would
    // tell nothing.
    ASSERT_FALSE(first.Crashed || second.Crashed || session.HeadOn);
    EXPECT_EQ(host.CharAt(40, 12), c.Glyph);
    EXPECT_EQ(CellAttr(40, 12), c.Attr);
  }
}

// A tick has one outcome at most. A head-on is told by the session's own flag and marks neither
// worm as crashed.
enum class Outcome { None, Worm1Crashed, Worm2Crashed, HeadOn };

struct CollisionCase {
  const char* Name;
  std::vector<WormSegment> Worm1;
  uint8_t Direction1;
  std::vector<WormSegment> Worm2;
  uint8_t Direction2;
  std::vector<ObstacleCell> Obstacles;  // level 2's first records
  Outcome Expected;
};

// A worm of four points around one cell whose next move, down within the cell, lands on its tail.
std::vector<WormSegment> Ring(uint8_t x) {
  // The points go round one step at a time. Ring(30) starts in the lower half of column 30, passes
  // both halves of column 31 and ends in the upper half of column 30, so the move down meets the
  // first point.
  return {{x, 10, LowerHalf}, {static_cast<uint8_t>(x + 1), 10, LowerHalf}, {static_cast<uint8_t>(x + 1), 10, UpperHalf},
          {x, 10, UpperHalf}};
}

TEST_F(TwoPlayerTickTest, TheFirstTestThatAppliesDecidesAndEndsTheTick) {
  const std::vector<WormSegment> free1 = {{20, 20, LowerHalf}}, free2 = {{60, 20, LowerHalf}};
  // The cases fix an order: leaving the field comes before obstacles, a worm's own body before the
  // head-on, and the other worm before obstacles. Worm 1 goes first within a test, but obstacles
  // are searched record by record, so there the lower slot decides and worm 1 is first only within
  // one record.
  const std::vector<CollisionCase> cases = {
      {"nothing in the way", free1, Right, free2, Left, {}, Outcome::None},
      {"both leave the field: only worm 1 loses a life", {{79, 10, LowerHalf}}, Right, {{2, 10, LowerHalf}}, Left, {},
       Outcome::Worm1Crashed},
      {"worm 2 leaves the field", free1, Right, {{60, 3, UpperHalf}}, Up, {}, Outcome::Worm2Crashed},
      {"worm 2 leaves the field before worm 1's obstacle counts", {{30, 10, LowerHalf}}, Right,
       {{60, 24, LowerHalf}}, Down, {{31, 10, LowerHalf}}, Outcome::Worm2Crashed},
      {"worm 1 runs into itself", Ring(30), Down, free2, Left, {}, Outcome::Worm1Crashed},
      {"worm 2 runs into itself", free1, Right, Ring(60), Down, {}, Outcome::Worm2Crashed},
      {"both run into themselves: worm 1 first", Ring(30), Down, Ring(60), Down, {}, Outcome::Worm1Crashed},
      {"heads on one point", {{38, 12, LowerHalf}, {39, 12, LowerHalf}}, Right,
       {{42, 12, LowerHalf}, {41, 12, LowerHalf}}, Left, {}, Outcome::HeadOn},
      {"heads on one point of worm 2's own body: its own test comes first", {{39, 12, LowerHalf}}, Right,
       {{40, 12, LowerHalf}, {40, 12, UpperHalf}}, Down, {}, Outcome::Worm2Crashed},
      {"heads in the two halves of one cell", {{39, 12, LowerHalf}}, Right, {{41, 12, UpperHalf}}, Left, {},
       Outcome::None},
      {"worm 1 onto the point worm 2's head has just left", {{38, 12, LowerHalf}, {39, 12, LowerHalf}}, Right,
       {{40, 11, LowerHalf}, {40, 12, UpperHalf}, {40, 12, LowerHalf}}, Down, {}, Outcome::Worm1Crashed},
      {"worm 2 onto the point worm 1's head has just left",
       {{40, 11, LowerHalf}, {40, 12, UpperHalf}, {40, 12, LowerHalf}}, Down,
       {{38, 12, LowerHalf}, {39, 12, LowerHalf}}, Right, {}, Outcome::Worm2Crashed},
      {"heads that swap places: worm 1 first", {{40, 12, LowerHalf}}, Right, {{41, 12, LowerHalf}}, Left, {},
       Outcome::Worm1Crashed},
      {"worm 2 into worm 1 comes before worm 1's obstacle", {{29, 10, LowerHalf}, {30, 10, LowerHalf}}, Right,
       {{29, 11, UpperHalf}}, Up, {{31, 10, LowerHalf}}, Outcome::Worm2Crashed},
      {"both into obstacles: worm 1's record has the lower slot", {{30, 10, LowerHalf}}, Right,
       {{60, 10, LowerHalf}}, Left, {{31, 10, LowerHalf}, {59, 10, LowerHalf}}, Outcome::Worm1Crashed},
      {"both into obstacles: worm 2's record has the lower slot", {{30, 10, LowerHalf}}, Right,
       {{60, 10, LowerHalf}}, Left, {{59, 10, LowerHalf}, {31, 10, LowerHalf}}, Outcome::Worm2Crashed},
      {"both heads in one whole obstacle cell: worm 1 is tested first against the record", {{39, 12, LowerHalf}},
       Right, {{41, 12, UpperHalf}}, Left, {{40, 12, WholeCell}}, Outcome::Worm1Crashed},
      {"worm 2 into an obstacle beside worm 1's half of its cell", {{39, 12, LowerHalf}}, Right,
       {{41, 12, UpperHalf}}, Left, {{40, 12, UpperHalf}}, Outcome::Worm2Crashed},
  };
  program.DelayFactor = 1.0;  // one clock query per unit of the wait
  program.Speed = 50;
  for (const CollisionCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<ObstacleCell> obstacles = c.Obstacles;
    // Slots count from 1, and every slot a case does not use is parked, so no obstacle of an
    // earlier case stays behind. With two obstacles, slots 1 and 2 hold them, this entry fills
    // slot 3 and the second loop goes on from slot 4.
    obstacles.push_back(ParkedObstacle);
    auto& records = program.levels.Obstacles[2];
    for (size_t i = 0; i < obstacles.size(); ++i) records[i + 1] = obstacles[i];
    for (int slot = static_cast<int>(obstacles.size()) + 1; slot <= ObstacleCount[2]; ++slot) records[slot] = ParkedObstacle;
    DrawLevel(2);
    // The session serves all the cases, so the flag from an earlier head-on must not carry over
    // into this one.
    session.HeadOn = false;
    const WormState& first = SetWorm(c.Worm1, c.Direction1, 1);
    const WormState& second = SetWorm(c.Worm2, c.Direction2, 2);
    // The counts are copied before the tick because first and second are references to the live
    // worms and change with it.
    const int16_t count1 = first.SegmentCount, count2 = second.SegmentCount;
    const int64_t queries = machine.ClockQueries();
    Tick();
    EXPECT_EQ(first.Crashed, c.Expected == Outcome::Worm1Crashed);
    EXPECT_EQ(second.Crashed, c.Expected == Outcome::Worm2Crashed);
    EXPECT_EQ(session.HeadOn, c.Expected == Outcome::HeadOn);
    const bool ended = c.Expected != Outcome::None;
    // An ended tick stores neither head and does not wait; an ordinary one waits once.
    EXPECT_EQ(first.SegmentCount, ended ? count1 : count1 + 1);
    EXPECT_EQ(second.SegmentCount, ended ? count2 : count2 + 1);
    // With factor 1.0 and Speed 50 the wait of an ordinary tick asks the clock 49 times; a
    // difference of 0 shows that the wait was skipped.
    EXPECT_EQ(machine.ClockQueries() - queries, ended ? 0 : 49);
  }
}

TEST_F(TwoPlayerTickTest, LeavingTheFieldDrawsNeitherHead) {
  SetWorm({{79, 10, LowerHalf}}, Right, 1);
  SetWorm({{2, 10, LowerHalf}}, Left, 2);
  // The new heads would land in columns 80 and 1. Both cells are read before the tick, so the test
  // needs no knowledge of what the level draws there.
  const uint8_t right = host.CharAt(80, 10), left = host.CharAt(1, 10);
  const uint8_t rightAttr = CellAttr(80, 10), leftAttr = CellAttr(1, 10);
  Tick();
  EXPECT_EQ(host.CharAt(80, 10), right);
  EXPECT_EQ(host.CharAt(1, 10), left);
  EXPECT_EQ(CellAttr(80, 10), rightAttr);
  EXPECT_EQ(CellAttr(1, 10), leftAttr);
}

// Each worm starts as a single point one move from where the case needs it. Target1 and Target2
// are the target lengths after the tick, and stay 3 for a worm that gets no new one.
struct DigitCase {
  const char* Name;
  int Due;
  WormSegment From1;
  uint8_t Direction1;
  WormSegment From2;
  uint8_t Direction2;
  int NextX, NextY;  // where the digit after the due one lies
  int32_t Score1, Score2;
  int CurrentDigitAfter;
  int Target1, Target2;
  bool LevelDone;
};

TEST_F(TwoPlayerTickTest, TheDigitGoesToWorm1FirstAndWorm2MeetsTheOneDueAfterIt) {
  // Level 2 of a game from level 1 counts each digit twice; the due digit lies in cell (40, 12).
  const std::vector<DigitCase> cases = {
      {"worm 1 runs over digit 3 while worm 2 enters the other half of its cell", 3, {39, 12, LowerHalf}, Right,
       {41, 12, UpperHalf}, Left, 10, 20, 6, 0, 4, TargetLengths[4], 3, false},
      {"worm 2 then runs over digit 4 where it lies under worm 2's new head", 3, {39, 12, LowerHalf}, Right,
       {43, 12, UpperHalf}, Left, 42, 12, 6, 8, 5, TargetLengths[4], TargetLengths[5], false},
      {"worm 2 alone runs over the digit", 3, {20, 5, LowerHalf}, Right, {41, 12, UpperHalf}, Left, 10, 20, 0, 6, 4,
       3, TargetLengths[4], false},
      {"worm 1 runs over digit 9: the level is done and worm 2 is not tested", 9, {39, 12, LowerHalf}, Right,
       {41, 12, UpperHalf}, Left, 10, 20, 18, 0, 10, 3, 3, true},
      {"worm 2 runs over digit 9", 9, {20, 5, LowerHalf}, Right, {41, 12, UpperHalf}, Left, 10, 20, 0, 18, 10, 3, 3,
       true},
  };
  program.DelayFactor = 1.0;
  for (const DigitCase& c : cases) {
    SCOPED_TRACE(c.Name);
    DrawLevel(2);
    // This has to come before the positions below are set, since placing the digits again would
    // overwrite them.
    PlaceDigits(program, session);
    program.scores.Player1Entry.Score = 0;
    program.scores.Player2Entry.Score = 0;
    session.LevelDone = false;
    session.CurrentDigit = static_cast<int16_t>(c.Due);
    session.DigitX[c.Due] = 40;
    session.DigitY[c.Due] = 12;
    // Digit 9 has no successor to place. For the others the next digit gets a fixed cell, so that
    // worm 2 meets it in the same tick only in the case that wants it.
    if (c.Due < 9) {
      session.DigitX[c.Due + 1] = static_cast<uint8_t>(c.NextX);
      session.DigitY[c.Due + 1] = static_cast<uint8_t>(c.NextY);
    }
    const WormState& first = SetWorm({c.From1}, c.Direction1, 1);
    const WormState& second = SetWorm({c.From2}, c.Direction2, 2);
    const int64_t queries = machine.ClockQueries();
    Tick();
    EXPECT_EQ(program.scores.Player1Entry.Score, c.Score1);
    EXPECT_EQ(program.scores.Player2Entry.Score, c.Score2);
    EXPECT_EQ(session.CurrentDigit, c.CurrentDigitAfter);
    EXPECT_EQ(first.TargetLength, c.Target1);
    EXPECT_EQ(second.TargetLength, c.Target2);
    EXPECT_EQ(session.LevelDone, c.LevelDone);
    // Each score is written in its worm's colour in that worm's part of the status line.
    EXPECT_EQ(host.TextAt(28, 1, 5), c.Score1 ? Padded(c.Score1) : "     ");
    EXPECT_EQ(host.TextAt(74, 1, 5), c.Score2 ? Padded(c.Score2) : "     ");
    // Scores are right-aligned in five columns, so the last figure of worm 1's score is in column
    // 28 + 4 = 32 and that of worm 2's in column 78. A worm that scored nothing has blanks there,
    // and its colour is not tested.
    if (c.Score1) {
      EXPECT_EQ(CellAttr(32, 1), Attribute(TestColours.Worm1, 0));
    }
    if (c.Score2) {
      EXPECT_EQ(CellAttr(78, 1), Attribute(TestColours.Worm2, 0));
    }
    // On digit 9 the tick stops at once, so a second worm entering the same cell gets neither
    // points nor a new target.
    if (c.LevelDone) {
      // The tick ends before the heads are stored and without a wait.
      EXPECT_EQ(first.SegmentCount, 1);
      EXPECT_EQ(second.SegmentCount, 1);
      EXPECT_EQ(machine.ClockQueries(), queries);
    } else if (c.CurrentDigitAfter == c.Due + 1) {
      // This is reached only when one digit was eaten, and the next one must then be on the
      // screen: after digit 3, a '4' in its cell. When both worms eat, digit 5 is due and lies
      // where PlaceDigits put it, so NextX and NextY do not apply.
      EXPECT_EQ(host.CharAt(c.NextX, c.NextY), '0' + c.CurrentDigitAfter);
      EXPECT_EQ(CellAttr(c.NextX, c.NextY), Attribute(TestColours.Digits, TestColours.Field));
    }
  }
}

}  // namespace
}  // namespace zz::test
