// The fixed tables that go with the 17 level files, and the byte form of one obstacle record.
#include <cstdio>

#include "game/level_set.h"
#include "platform/little_endian.h"

namespace zz {

// The level files may hold more records than this; only these many are read.
const std::array<int16_t, LevelCount + 1> ObstacleCount = {
    0, 1, 52, 32, 111, 92, 126, 22, 133, 154, 80, 154, 425, 192, 459, 230, 466, 298};

const std::array<LevelStartPoints, LevelCount + 1> LevelStart = {{
    {0, 0, 0, 0, Right, Right},  // unused
    {25, 13, 55, 13, Right, Left},
    {40, 19, 40, 7, Right, Left},
    {41, 17, 42, 9, Up, Down},
    {70, 5, 10, 22, Left, Right},
    {41, 8, 42, 17, Down, Up},
    {65, 4, 15, 23, Down, Up},
    {70, 12, 10, 12, Up, Down},
    {65, 17, 15, 8, Up, Down},
    {70, 18, 65, 9, Up, Down},
    {40, 9, 70, 4, Down, Down},
    {15, 5, 65, 22, Down, Up},
    {20, 12, 60, 16, Right, Left},
    {4, 4, 77, 23, Down, Up},
    {4, 4, 76, 23, Right, Left},
    {5, 13, 76, 13, Right, Left},
    {5, 4, 76, 22, Down, Up},
    {70, 4, 10, 23, Left, Right},
}};

ObstacleCell DecodeObstacle(const uint8_t* bytes) {
  LittleEndianReader in({bytes, ObstacleRecordSize});
  ObstacleCell cell;
  cell.X = static_cast<int16_t>(in.Word());
  cell.Y = static_cast<int16_t>(in.Word());
  cell.Half = in.Byte();
  return cell;
}

void EncodeObstacle(const ObstacleCell& cell, uint8_t* bytes) {
  LittleEndianWriter out({bytes, ObstacleRecordSize});
  out.Word(static_cast<uint16_t>(cell.X));
  out.Word(static_cast<uint16_t>(cell.Y));
  out.Byte(cell.Half);
}

std::string LevelFileName(int level) {
  char name[16];
  std::snprintf(name, sizeof name, "Level.%03d", level);
  return name;
}

}  // namespace zz
