// The byte form of an obstacle record and the names of the level files.
#include <gtest/gtest.h>

#include <array>

#include "game/level_set.h"
#include "support/named_case.h"

namespace zz {
namespace {

struct RecordBytes {
  const char* Name;
  ObstacleCell Cell;
  std::array<uint8_t, ObstacleRecordSize> Bytes;
};

void PrintTo(const RecordBytes& c, std::ostream* out) { *out << c.Name; }

class ObstacleRecordBytes : public ::testing::TestWithParam<RecordBytes> {};

TEST_P(ObstacleRecordBytes, EncodeAndDecodeLittleEndianSigned) {
  const RecordBytes& c = GetParam();
  std::array<uint8_t, ObstacleRecordSize> written{};
  EncodeObstacle(c.Cell, written.data());
  EXPECT_EQ(written, c.Bytes);
  const ObstacleCell read = DecodeObstacle(c.Bytes.data());
  EXPECT_EQ(read.X, c.Cell.X);
  EXPECT_EQ(read.Y, c.Cell.Y);
  EXPECT_EQ(read.Half, c.Cell.Half);
}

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

}  // namespace
}  // namespace zz
