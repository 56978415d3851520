// Steering, moving, drawing and erasing a worm, cell by cell.
#include <gtest/gtest.h>

#include <vector>

#include "game/one_player_game.h"
#include "game/worm.h"
#include "platform/keys.h"
#include "support/game_fixture.h"

namespace zz::test {
namespace {

// Tests one worm on level 2 of a one-player game, where a cell holds two points, an upper and a
// lower half. Some tests run whole ticks, with keys waiting in the machine's buffer, and others
// call MoveHead, DrawHead or StoreHead directly to look at one step of a move. The results are
// read from session.Worms[1] and from the characters and attributes on the host's screen. Worm
// points are listed from the tail to the head, and slot 1 holds the tail.
class WormTest : public GameTest {
 protected:
  // Leaves a drawn level 2 for the test to start from. Tests that set obstacles and then look at
  // the screen call DrawLevel(2) again themselves.
  void SetUp() override {
    StartOnePlayerGame("Wurm", 1);
    DrawLevel(2);
    program.Speed = 1;
    session.CurrentDigit = 1;
    session.DigitX[1] = 2;  // out of the way of every test worm
    session.DigitY[1] = 24;
  }
  // A tick must answer GoOn even when the worm crashes in it; the crash shows in the worm's
  // Crashed flag. A failed ASSERT here leaves just this helper, so the calling test goes on.
  void Tick() { ASSERT_EQ(OnePlayerTick(program, session), GameFlow::GoOn); }
};

struct TurnCase {
  const char* Name;
  uint8_t Start;
  // Pushed into the buffer together before the first tick, so that later keys have to wait their
  // turn.
  std::vector<Keystroke> Keys;
  // One direction for each tick; the length of this list also sets how many ticks the case runs.
  std::vector<uint8_t> DirectionAfterTick;
};

TEST_F(WormTest, KeysTurnTheWormOneKeyPerTickAndNeverReverseIt) {
  const Keystroke up{0, Scan::Up}, down{0, Scan::Down}, left{0, Scan::Left}, right{0, Scan::Right};
  // Capital H, K, M and P steer because their ASCII codes 72, 75, 77 and 80 equal the scan codes
  // of Up, Left, Right and Down. Lower-case h is 104 and does nothing. Alt+H arrives as 0 and 35,
  // and 35 is no arrow's scan code.
  const std::vector<TurnCase> cases = {
      {"left while going right is ignored", Right, {left}, {Right}},
      {"right while going left is ignored", Left, {right}, {Left}},
      {"down while going up is ignored", Up, {down}, {Up}},
      {"up while going down is ignored", Down, {up}, {Down}},
      {"up then left: one turn per tick", Right, {up, left}, {Up, Left}},
      {"down then right from left", Left, {down, right}, {Down, Right}},
      {"plain H steers up", Right, {{'H', 35}}, {Up}},
      {"plain K steers left", Up, {{'K', 37}}, {Left}},
      {"plain M steers right", Down, {{'M', 50}}, {Right}},
      {"plain P steers down", Left, {{'P', 25}}, {Down}},
      {"lower-case h does nothing", Right, {{'h', 35}}, {Right}},
      {"other keys do nothing", Right, {{'x', 45}, {0, Scan::F1}}, {Right, Right}},
      {"Alt+H (0, 35) is not an arrow", Up, {{0, 35}}, {Up}},
  };
  for (const TurnCase& c : cases) {
    SCOPED_TRACE(c.Name);
    machine.Keys().Clear();
    SetWorm({{40, 12, LowerHalf}}, c.Start);
    for (const Keystroke& key : c.Keys) machine.Keys().Push(key);
    for (uint8_t expected : c.DirectionAfterTick) {
      Tick();
      EXPECT_EQ(session.Worms[1].Direction, expected);
    }
    // A key that is ignored still uses up its tick: the case with x and F1 needs two ticks to
    // empty the buffer.
    EXPECT_TRUE(machine.Keys().Empty());
  }
}

// Two keys are waiting and one tick runs: Up is obeyed, Left must still be in the buffer
// afterwards.
TEST_F(WormTest, AKeyWaitsInTheBufferForTheNextTick) {
  SetWorm({{40, 12, LowerHalf}}, Right);
  machine.Keys().Push({0, Scan::Up});
  machine.Keys().Push({0, Scan::Left});
  Tick();
  EXPECT_EQ(machine.Keys().Count(), 1);
  const WormState& worm = session.Worms[1];
  EXPECT_EQ(worm.HeadX, 40);  // up from the lower half stays in the cell
  EXPECT_EQ(worm.Half, UpperHalf);
}

struct MoveCase {
  const char* Name;
  WormSegment From;
  uint8_t Direction;
  // The result expected from MoveHead: true when the step goes past the edge of the field.
  bool Leaves;
  WormSegment To;  // after DrawHead settled row and half
};

// The field spans columns 2 to 79 and rows 3 to 24. Sideways a step is a whole column, but up and
// down it is half a cell, so a row is left only from its outer half: from the lower half of row 3,
// Up leads to the upper half of the same row, and the next Up would leave the field.
TEST_F(WormTest, TheHeadLeavesTheFieldOnlyPastItsOutermostPoints) {
  const std::vector<MoveCase> cases = {
      {"column 2 moving left", {2, 10, LowerHalf}, Left, true, {}},
      {"column 79 moving right", {79, 10, UpperHalf}, Right, true, {}},
      {"upper half of row 3 moving up", {30, 3, UpperHalf}, Up, true, {}},
      {"lower half of row 24 moving down", {30, 24, LowerHalf}, Down, true, {}},
      {"lower half of row 3 moving up stays in row 3", {30, 3, LowerHalf}, Up, false, {30, 3, UpperHalf}},
      {"upper half of row 24 moving down stays in row 24", {30, 24, UpperHalf}, Down, false, {30, 24, LowerHalf}},
      {"column 2 moving right", {2, 10, LowerHalf}, Right, false, {3, 10, LowerHalf}},
      {"column 79 moving left", {79, 10, UpperHalf}, Left, false, {78, 10, UpperHalf}},
      {"column 78 moving right reaches the last column", {78, 10, UpperHalf}, Right, false, {79, 10, UpperHalf}},
      {"column 3 moving left reaches the first column", {3, 10, LowerHalf}, Left, false, {2, 10, LowerHalf}},
      {"upper half of row 4 moving up reaches row 3", {30, 4, UpperHalf}, Up, false, {30, 3, LowerHalf}},
      {"lower half of row 23 moving down reaches row 24", {30, 23, LowerHalf}, Down, false, {30, 24, UpperHalf}},
      {"up from an upper half goes to the row above", {30, 10, UpperHalf}, Up, false, {30, 9, LowerHalf}},
      {"down from a lower half goes to the row below", {30, 10, LowerHalf}, Down, false, {30, 11, UpperHalf}},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.Name);
    WormState& worm = SetWorm({c.From}, c.Direction);
    ASSERT_EQ(MoveHead(worm), c.Leaves);
    // A head that has left the field has no cell to be drawn in, and the empty To of these rows is
    // not compared.
    if (c.Leaves) continue;
    DrawHead(program, session, 1, TestColours.Worm1);
    EXPECT_EQ(worm.HeadX, c.To.X);
    EXPECT_EQ(worm.HeadY, c.To.Y);
    EXPECT_EQ(worm.Half, c.To.Half);
  }
}

TEST_F(WormTest, LeavingTheFieldCrashesTheWormWithoutDrawingIt) {
  SetWorm({{79, 10, LowerHalf}}, Right);
  // Read before the tick, so that the check afterwards proves the border cell was not overwritten
  // by the head.
  const uint8_t borderCell = host.CharAt(80, 10);
  Tick();
  EXPECT_TRUE(session.Worms[1].Crashed);
  EXPECT_EQ(session.Worms[1].SegmentCount, 1);
  EXPECT_EQ(host.CharAt(80, 10), borderCell);
}

// The outermost column and row on each side are part of the field: a tick into them is no crash,
// and the head shows there.
TEST_F(WormTest, ATickIntoTheOutermostColumnOrRowGoesOnAndDrawsTheHead) {
  struct Case {
    const char* Name;
    WormSegment From;
    uint8_t Direction;
    int Column, Row;
  };
  const Case cases[] = {
      {"into the last column", {78, 10, LowerHalf}, Right, 79, 10},
      {"into the first column", {3, 12, LowerHalf}, Left, 2, 12},
      {"into the top row", {40, 4, UpperHalf}, Up, 40, 3},
      {"into the bottom row", {50, 23, LowerHalf}, Down, 50, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    SetWorm({c.From}, c.Direction);
    // The level is not drawn again between the cases. They head for four different cells, so no
    // head left by an earlier case can stand in the cell compared here.
    const uint8_t before = host.CharAt(c.Column, c.Row);
    Tick();
    EXPECT_FALSE(session.Worms[1].Crashed);
    EXPECT_EQ(session.Worms[1].HeadX, c.Column);
    EXPECT_NE(host.CharAt(c.Column, c.Row), before);
  }
}

struct HeadCase {
  const char* Name;
  // The last point is where the head stands before the move; the points before it are body that
  // the new head may meet in its cell.
  std::vector<WormSegment> Worm;
  uint8_t Direction;
  int Column, Row;
  uint8_t Glyph;
  uint8_t Attr;
};

// One character has to show two halves. The head's half is the glyph's foreground, and the
// background takes the colour of the other half: field if it is empty, blocks if an obstacle is
// there. If the worm itself holds the other half, the cell becomes a full block. Going right from
// 30, 10 in the lower half, below an own point at 31, 10 in the upper half, gives such a block.
TEST_F(WormTest, TheHeadShowsItsHalfOnWhateverHoldsTheOtherHalf) {
  SetObstacles(2, {{45, 12, UpperHalf}, {45, 15, LowerHalf}});
  // SetUp drew the level before these obstacles were set, so it is drawn again to bring them to
  // the screen.
  DrawLevel(2);
  const uint8_t onField = Attribute(TestColours.Worm1, TestColours.Field);
  const uint8_t onBlock = Attribute(TestColours.Worm1, TestColours.Blocks);
  const std::vector<HeadCase> cases = {
      {"lower half into an empty cell", {{30, 10, LowerHalf}}, Right, 31, 10, LowerHalfGlyph, onField},
      {"upper half into an empty cell", {{30, 10, UpperHalf}}, Left, 29, 10, UpperHalfGlyph, onField},
      {"beside an obstacle half", {{44, 12, LowerHalf}}, Right, 45, 12, LowerHalfGlyph, onBlock},
      {"upper half beside an obstacle", {{46, 15, UpperHalf}}, Left, 45, 15, UpperHalfGlyph, onBlock},
      {"into a cell the worm already half fills",
       {{31, 10, UpperHalf}, {30, 10, UpperHalf}, {30, 10, LowerHalf}}, Right, 31, 10, FullBlockGlyph, onField},
      {"up within the cell", {{30, 10, LowerHalf}}, Up, 30, 10, FullBlockGlyph, onField},
      {"down within the cell", {{30, 10, UpperHalf}}, Down, 30, 10, FullBlockGlyph, onField},
      {"up into the row above", {{30, 10, UpperHalf}}, Up, 30, 9, LowerHalfGlyph, onField},
      {"down into the row below", {{30, 10, LowerHalf}}, Down, 30, 11, UpperHalfGlyph, onField},
      {"up into a cell whose upper half is the worm's",
       {{31, 9, UpperHalf}, {30, 9, UpperHalf}, {30, 10, UpperHalf}}, Up, 30, 9, FullBlockGlyph, onField},
  };
  for (const HeadCase& c : cases) {
    SCOPED_TRACE(c.Name);
    WormState& worm = SetWorm(c.Worm, c.Direction);
    // All these moves stay inside the field; DrawHead is called only once MoveHead has said so.
    ASSERT_FALSE(MoveHead(worm));
    DrawHead(program, session, 1, TestColours.Worm1);
    EXPECT_EQ(host.CharAt(c.Column, c.Row), c.Glyph);
    EXPECT_EQ(CellAttr(c.Column, c.Row), c.Attr);
  }
}

struct TailCase {
  const char* Name;
  std::vector<WormSegment> Worm;  // the next StoreHead reaches the target and erases the tail
  uint8_t Glyph;
  uint8_t Attr;
};

// Erasing one half must keep the other. What remains is drawn as a half block in its owner's
// colour on the field's colour, and a cell with nothing left becomes a full block with field as
// both foreground and background.
TEST_F(WormTest, TheErasedTailLeavesWhatHoldsTheCellsOtherHalf) {
  SetObstacles(2, {{20, 10, UpperHalf}});
  DrawLevel(2);
  const std::vector<TailCase> cases = {
      {"nothing else: the whole cell is field again",
       {{21, 12, LowerHalf}, {22, 12, LowerHalf}, {23, 12, LowerHalf}}, FullBlockGlyph,
       Attribute(TestColours.Field, TestColours.Field)},
      {"lower tail under the worm's own upper point",
       {{21, 12, LowerHalf}, {21, 12, UpperHalf}, {22, 12, UpperHalf}}, UpperHalfGlyph,
       Attribute(TestColours.Worm1, TestColours.Field)},
      {"upper tail over the worm's own lower point",
       {{21, 12, UpperHalf}, {21, 12, LowerHalf}, {22, 12, LowerHalf}}, LowerHalfGlyph,
       Attribute(TestColours.Worm1, TestColours.Field)},
      {"lower tail under an obstacle half",
       {{20, 10, LowerHalf}, {21, 10, LowerHalf}, {22, 10, LowerHalf}}, UpperHalfGlyph,
       Attribute(TestColours.Blocks, TestColours.Field)},
  };
  for (const TailCase& c : cases) {
    SCOPED_TRACE(c.Name);
    WormState& worm = SetWorm(c.Worm, Right);
    // Makes the very next store reach the target. With three points the target is 3 and the count
    // drops to 2; StoreHead brings it to 3, erases the tail and leaves 2, which is TargetLength -
    // 1.
    worm.TargetLength = static_cast<int16_t>(worm.SegmentCount);
    --worm.SegmentCount;  // the last point is the head about to be stored
    // Copies, not references: StoreHead moves the points down by one slot, so afterwards slot 1
    // holds what was in slot 2.
    const WormSegment tail = worm.Segments[1];
    const WormSegment second = worm.Segments[2];
    // StoreHead is called here outside a tick, so the test itself sets the text background that
    // the expected attributes rely on.
    program.console.TextBackground(TestColours.Field);
    StoreHead(program, session, 1, TestColours.Worm1);
    EXPECT_EQ(host.CharAt(tail.X, tail.Y), c.Glyph);
    EXPECT_EQ(CellAttr(tail.X, tail.Y), c.Attr);
    EXPECT_EQ(worm.SegmentCount, worm.TargetLength - 1);
    EXPECT_EQ(worm.Segments[1].X, second.X);
    EXPECT_EQ(worm.Segments[1].Half, second.Half);
  }
}

TEST_F(WormTest, TheWormGrowsToOneLessThanItsTarget) {
  SetWorm({{20, 12, LowerHalf}}, Right);
  // The first tick stores a second point, which is below the target. From the second tick on a
  // third point reaches the target of 3 and the tail is dropped at once, so the length reads 2
  // after each of the four ticks while the head goes from column 20 to 24.
  session.Worms[1].TargetLength = 3;
  std::vector<int> lengths;
  for (int tick = 0; tick < 4; ++tick) {
    Tick();
    lengths.push_back(session.Worms[1].SegmentCount);
  }
  EXPECT_EQ(lengths, (std::vector<int>{2, 2, 2, 2}));
  // The first point has been erased three times over: only the last two cells show the worm.
  EXPECT_EQ(host.CharAt(22, 12), FullBlockGlyph);
  EXPECT_EQ(CellAttr(22, 12), Attribute(TestColours.Field, TestColours.Field));
  EXPECT_EQ(host.CharAt(23, 12), LowerHalfGlyph);
  EXPECT_EQ(host.CharAt(24, 12), LowerHalfGlyph);
}

// The crash is decided before the tail is erased. Moving down from the upper half of 30, 10 enters
// the lower half, where the tail still lies.
TEST_F(WormTest, RunningOntoTheTailIsACrashEvenThoughTheTailWouldMoveOn) {
  // A ring of four points whose next move, down within the cell, lands on the tail.
  WormState& worm = SetWorm({{30, 10, LowerHalf}, {31, 10, LowerHalf}, {31, 10, UpperHalf}, {30, 10, UpperHalf}}, Left);
  // With four points stored, a fifth would reach this target and free the tail's place in the same
  // tick. The case thus shows that the freed place does not count for the move that frees it.
  worm.TargetLength = 5;
  machine.Keys().Push({0, Scan::Down});
  Tick();
  EXPECT_TRUE(worm.Crashed);
  EXPECT_EQ(worm.SegmentCount, 4);  // the head was drawn but not stored
  // Head and tail now hold the two halves of this cell, hence the full block in the worm's colour.
  EXPECT_EQ(host.CharAt(30, 10), FullBlockGlyph);
  EXPECT_EQ(CellAttr(30, 10), Attribute(TestColours.Worm1, TestColours.Field));
}

struct CollisionCase {
  const char* Name;
  // The obstacle given to level 2 for this case; its half may also be WholeCell, which blocks both
  // halves.
  ObstacleCell Obstacle;
  WormSegment From;
  uint8_t Direction;
  bool Crashes;
};

// A worm in the lower half passes under an obstacle in the upper half of the same cell. A half
// value such as 7, neither one of the halves nor WholeCell, stops nothing, so a damaged record
// does not block the way.
TEST_F(WormTest, OnlyTheObstaclesOwnHalfStopsTheWorm) {
  const std::vector<CollisionCase> cases = {
      {"into an obstacle's half", {31, 10, LowerHalf}, {30, 10, LowerHalf}, Right, true},
      {"beside an obstacle's half", {31, 10, UpperHalf}, {30, 10, LowerHalf}, Right, false},
      {"into a whole obstacle cell", {31, 10, WholeCell}, {30, 10, UpperHalf}, Right, true},
      {"up within the cell into an upper obstacle", {30, 10, UpperHalf}, {30, 10, LowerHalf}, Up, true},
      {"a record with no valid half is no obstacle", {31, 10, 7}, {30, 10, LowerHalf}, Right, false},
  };
  for (const CollisionCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // No DrawLevel follows, since the test reads just the Crashed flag and not the screen.
    SetObstacles(2, {c.Obstacle});
    SetWorm({c.From}, c.Direction);
    Tick();
    EXPECT_EQ(session.Worms[1].Crashed, c.Crashes);
  }
}

// Points are planted in both worms, one of them far beyond the length of a new worm, so that
// clearing just the used slots or just the first worm would fail.
TEST_F(WormTest, ClearWormsZeroesEverySlotOfBothWorms) {
  session.Worms[1].Segments[170] = {5, 6, 1};
  session.Worms[2].Segments[1] = {7, 8, 0};
  ClearWorms(session);
  for (int worm : {1, 2})
    for (int slot = 1; slot <= MaxSegments; ++slot) {
      const WormSegment& point = session.Worms[worm].Segments[slot];
      // ASSERT ends the test at the first slot that still holds something, instead of printing a
      // message for each one.
      ASSERT_EQ(point.X + point.Y + point.Half, 0) << "worm " << worm << " slot " << slot;
    }
}

}  // namespace
}  // namespace zz::test
