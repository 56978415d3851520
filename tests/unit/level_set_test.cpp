// The play field: frame and field colours, obstacle glyphs, the two obstacle queries, level loading.
#include <gtest/gtest.h>

#include "game/level_set.h"
#include "platform/program_exit.h"
#include "support/program_fixture.h"

namespace zz::test {
namespace {

class LevelSetTest : public ProgramTest {
 protected:
  void SetUp() override { DetectVideoSegment(program); }

  // Puts hand-made records into the slots of `level`, from slot 1; the rest are cleared.
  void SetRecords(int level, std::vector<ObstacleCell> records) {
    auto& slots = program.levels.Obstacles[level];
    slots.fill({});
    ASSERT_LE(static_cast<int>(records.size()), ObstacleCount[level]);
    for (size_t i = 0; i < records.size(); ++i) slots[i + 1] = records[i];
  }
};

TEST_F(LevelSetTest, DrawFieldPaintsFrameAndFieldInTheLowColoursAndLeavesTheStatusLine) {
  program.console.GotoXY(1, 1);
  program.console.Write("status");
  DrawField(program, 12, 13);  // bright colours show as their dark halves
  EXPECT_EQ(program.CurrentFieldColour, 13);
  EXPECT_EQ(host.TextAt(1, 1, 6), "status");
  for (auto [column, row] : {std::pair{1, 2}, {80, 2}, {40, 2}, {1, 25}, {80, 25}, {1, 13}, {80, 13}}) {
    EXPECT_EQ(host.CharAt(column, row), ' ');
    EXPECT_EQ(host.AttrAt(column, row), 0x47) << column << "," << row;
  }
  for (auto [column, row] : {std::pair{2, 3}, {79, 3}, {2, 24}, {79, 24}, {40, 12}}) {
    EXPECT_EQ(host.CharAt(column, row), ' ');
    EXPECT_EQ(host.AttrAt(column, row), 0x57) << column << "," << row;
  }
  EXPECT_FALSE(machine.Cursor().Visible());
  program.console.Write("x");  // the window is the whole screen again
  EXPECT_EQ(host.CharAt(1, 1), 'x');
}

TEST_F(LevelSetTest, DrawObstaclesWritesTheGlyphOfEachHalfOnTheFieldColour) {
  DrawField(program, 4, 5);
  SetRecords(2, {{10, 5, LowerHalf}, {11, 5, UpperHalf}, {12, 5, WholeCell}, {13, 5, 3},
                 {14, 5, LowerHalf}, {14, 5, UpperHalf},  // two records in one cell: the later one shows
                 // off the screen, by column and row, by the column only, by the row only: not drawn
                 {0, 0, WholeCell}, {81, 26, WholeCell}, {0, 5, WholeCell}, {81, 5, LowerHalf},
                 {20, 0, WholeCell}, {20, 26, UpperHalf}});
  const auto before = machine.ShownVideo().Bytes();
  DrawObstacles(program, 2, 9);
  EXPECT_EQ(host.CharAt(10, 5), 220);
  EXPECT_EQ(host.CharAt(11, 5), 223);
  EXPECT_EQ(host.CharAt(12, 5), 219);
  EXPECT_EQ(host.CharAt(13, 5), ' ');
  EXPECT_EQ(host.CharAt(14, 5), 223);
  for (int column : {10, 11, 12, 14}) EXPECT_EQ(host.AttrAt(column, 5), 0x59);
  int changed = 0;
  for (size_t i = 0; i < before.size(); ++i) changed += before[i] != machine.ShownVideo().Bytes()[i];
  EXPECT_EQ(changed, 8);  // four cells, character and attribute each
}

TEST_F(LevelSetTest, TheFirstLevelDrawsNothing) {
  SetRecords(1, {{10, 5, WholeCell}});
  const auto before = machine.ShownVideo().Bytes();
  DrawObstacles(program, 1, 9);
  EXPECT_EQ(machine.ShownVideo().Bytes(), before);
  EXPECT_TRUE(ObstacleInCell(program.levels, 1, 10, 5));  // but its record still counts
  EXPECT_TRUE(ObstacleAtPoint(program.levels, 1, 10, 5, UpperHalf));
}

TEST_F(LevelSetTest, TheQueriesMatchCellsAndPoints) {
  SetRecords(3, {{10, 5, LowerHalf}, {11, 5, UpperHalf}, {12, 5, WholeCell}, {13, 5, 7}});
  struct Case {
    int X, Y;
    uint8_t Half;
    bool InCell, AtPoint;
  };
  const Case cases[] = {
      {10, 5, LowerHalf, true, true},  {10, 5, UpperHalf, true, false}, {11, 5, UpperHalf, true, true},
      {11, 5, LowerHalf, true, false}, {12, 5, LowerHalf, true, true},  {12, 5, UpperHalf, true, true},
      // A record with a strange half is found in its cell but never as a point.
      {13, 5, LowerHalf, true, false}, {13, 5, UpperHalf, true, false}, {10, 6, LowerHalf, false, false}, {9, 5, LowerHalf, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ObstacleInCell(program.levels, 3, c.X, c.Y), c.InCell) << c.X << "," << c.Y;
    EXPECT_EQ(ObstacleAtPoint(program.levels, 3, c.X, c.Y, c.Half), c.AtPoint) << c.X << "," << c.Y << "/" << int(c.Half);
  }
  // Only the filled slots count: a record beyond the level's count is never seen.
  program.levels.Obstacles[3][ObstacleCount[3] + 1] = {20, 20, WholeCell};
  EXPECT_FALSE(ObstacleInCell(program.levels, 3, 20, 20));
}

TEST_F(LevelSetTest, LoadLevelsReadsTheCountedRecordsAndIgnoresTheRest) {
  CopyLevelFiles();
  std::vector<unsigned char> level4 = ReadBytes("Level.004");
  ASSERT_EQ(level4.size(), 5u * ObstacleCount[4]);
  level4.insert(level4.end(), {7, 0, 7, 0, 2});  // a surplus record
  WriteBytes("Level.004", level4);
  LoadLevels(program.levels);
  for (int slot = 1; slot <= ObstacleCount[4]; ++slot) {
    ObstacleCell expected = DecodeObstacle(&level4[5 * (slot - 1)]);
    const ObstacleCell& loaded = program.levels.Obstacles[4][slot];
    EXPECT_EQ(loaded.X, expected.X);
    EXPECT_EQ(loaded.Y, expected.Y);
    EXPECT_EQ(loaded.Half, expected.Half);
  }
  EXPECT_EQ(program.levels.Obstacles[4][ObstacleCount[4] + 1].X, 0);
}

// The segment of a level file's runtime error is its number in hexadecimal, for every level.
TEST_F(LevelSetTest, AMissingLevelFileIsNamedByItsOwnSegment) {
  const char* segments[LevelCount + 1] = {"",     "0101", "0102", "0103", "0104", "0105", "0106", "0107", "0108",
                                          "0109", "010A", "010B", "010C", "010D", "010E", "010F", "0110", "0111"};
  CopyLevelFiles();
  for (int level = 1; level <= LevelCount; ++level) {
    const std::string name = LevelFileName(level);
    const std::vector<unsigned char> bytes = ReadBytes(name);
    std::filesystem::remove(name);
    try {
      LoadLevels(program.levels);
      ADD_FAILURE() << "no runtime error without " << name;
    } catch (const ProgramExit& exit) {
      EXPECT_EQ(exit.Message, std::string("Runtime error 002 at ") + segments[level] + ":0001.\n");
    }
    WriteBytes(name, bytes);
  }
}

TEST_F(LevelSetTest, AMissingOrShortLevelFileStopsTheLoad) {
  CopyLevelFiles();
  std::vector<unsigned char> level17 = ReadBytes("Level.017");
  level17.resize(level17.size() - 1);
  WriteBytes("Level.017", level17);
  try {
    LoadLevels(program.levels);
    FAIL() << "no runtime error";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.Message, "Runtime error 100 at 0111:0003.\n");
  }
  std::filesystem::remove("Level.003");
  try {
    LoadLevels(program.levels);
    FAIL() << "no runtime error";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.Message, "Runtime error 002 at 0103:0001.\n");
  }
}

}  // namespace
}  // namespace zz::test
