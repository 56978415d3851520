// The byte form of an obstacle record and the names of the level files.
#include <gtest/gtest.h>

#include <array>

#include "game/level_set.h"
#include "support/named_case.h"

namespace zz {
namespace {

// Pins the obstacle record codec, the level file names and the per-level tables to values written
// out by hand. Each RecordBytes case pairs a cell with its byte form, and one parameterised test
// checks both directions of the conversion against it. The table tests walk levels 1 to
// LevelCount, so entry 0 is only a filler that keeps the index equal to the level number.
struct RecordBytes {
  const char* Name;
  ObstacleCell Cell;
  std::array<uint8_t, ObstacleRecordSize> Bytes;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RecordBytes.
void PrintTo(const RecordBytes& c, std::ostream* out) { *out << c.Name; }

class ObstacleRecordBytes : public ::testing::TestWithParam<RecordBytes> {};

TEST_P(ObstacleRecordBytes, EncodeAndDecodeLittleEndianSigned) {
  const RecordBytes& c = GetParam();
  std::array<uint8_t, ObstacleRecordSize> written{};
  EncodeObstacle(c.Cell, written.data());
  EXPECT_EQ(written, c.Bytes);
  // Decodes the expected bytes rather than `written`, so an error shared by both directions cannot
  // cancel out.
  const ObstacleCell read = DecodeObstacle(c.Bytes.data());
  EXPECT_EQ(read.X, c.Cell.X);
  EXPECT_EQ(read.Y, c.Cell.Y);
  EXPECT_EQ(read.Half, c.Cell.Half);
}

// 300 is 0x012C and gives 2C 01; -2 is 0xFFFE and gives FE FF. The half 0xFF must pass through
// unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, ObstacleRecordBytes,
    ::testing::Values(RecordBytes{"WholeCell", {40, 12, WholeCell}, {0x28, 0x00, 0x0C, 0x00, 0x02}},
                      RecordBytes{"UpperHalfBeyondOneByte", {300, 1, UpperHalf}, {0x2C, 0x01, 0x01, 0x00, 0x01}},
                      RecordBytes{"NegativeLowerHalf", {-2, -1, LowerHalf}, {0xFE, 0xFF, 0xFF, 0xFF, 0x00}},
                      RecordBytes{"SixteenBitLimits", {-32768, 32767, 0xFF}, {0x00, 0x80, 0xFF, 0x7F, 0xFF}}),
    test::CaseName<RecordBytes>);

TEST(LevelFileName, ThreeDigitsWithLeadingZeros) {
  EXPECT_EQ(LevelFileName(1), "Level.001");
  EXPECT_EQ(LevelFileName(10), "Level.010");
  EXPECT_EQ(LevelFileName(17), "Level.017");
}

// The tables as the game's description gives them, written out here: a wrong entry in the game's own
// table shows as a wrong number, whatever level the other tests play.
TEST(LevelTables, EachLevelHasItsNumberOfRecords) {
  // Too few entries would still compile, the missing ones becoming 0.
  const int expected[LevelCount + 1] = {0,  1,   52,  32,  111, 92,  126, 22,  133,
                                        154, 80, 154, 425, 192, 459, 230, 466, 298};
  for (int level = 1; level <= LevelCount; ++level) EXPECT_EQ(ObstacleCount[static_cast<size_t>(level)], expected[level]) << "level " << level;
}

TEST(LevelTables, EachLevelStartsBothWormsWhereTheTableSays) {
  constexpr uint8_t R = 0, L = 1, U = 2, D = 3;  // the direction codes: right, left, up, down
  const LevelStartPoints expected[LevelCount + 1] = {
      {},
      {25, 13, 55, 13, R, L}, {40, 19, 40, 7, R, L},  {41, 17, 42, 9, U, D},  {70, 5, 10, 22, L, R},
      {41, 8, 42, 17, D, U},  {65, 4, 15, 23, D, U},  {70, 12, 10, 12, U, D}, {65, 17, 15, 8, U, D},
      {70, 18, 65, 9, U, D},  {40, 9, 70, 4, D, D},   {15, 5, 65, 22, D, U},  {20, 12, 60, 16, R, L},
      {4, 4, 77, 23, D, U},   {4, 4, 76, 23, R, L},   {5, 13, 76, 13, R, L},  {5, 4, 76, 22, D, U},
      {70, 4, 10, 23, L, R},
  };
  for (int level = 1; level <= LevelCount; ++level) {
    const LevelStartPoints& start = LevelStart[static_cast<size_t>(level)];
    const LevelStartPoints& want = expected[level];
    // The outer parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((std::array<int, 6>{start.X1, start.Y1, start.Dir1, start.X2, start.Y2, start.Dir2}),
              (std::array<int, 6>{want.X1, want.Y1, want.Dir1, want.X2, want.Y2, want.Dir2}))
        << "level " << level;
  }
}

}  // namespace
}  // namespace zz
