// The play field's geometry, the 17 obstacle layouts and the tables that belong to them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace zz {

struct GameContext;

inline constexpr int LevelCount = 17;
inline constexpr int MaxObstacles = 500;
inline constexpr int ObstacleRecordSize = 5;

// Field bounds in cells; each cell holds two field points, upper and lower half.
inline constexpr int FieldLeft = 2;
inline constexpr int FieldRight = 79;
inline constexpr int FieldTop = 3;
inline constexpr int FieldBottom = 24;

// Which half of a cell a field point or an obstacle record covers.
enum HalfCell : uint8_t { LowerHalf = 0, UpperHalf = 1, WholeCell = 2 };

// Glyphs that show one half, the other or the whole cell in the foreground colour.
inline constexpr uint8_t LowerHalfGlyph = 220;
inline constexpr uint8_t UpperHalfGlyph = 223;
inline constexpr uint8_t FullBlockGlyph = 219;

// Start directions.
enum Direction : uint8_t { Right = 0, Left = 1, Up = 2, Down = 3 };

// One obstacle record, the same five bytes in the level files and in memory.
struct ObstacleCell {
  int16_t X = 0;
  int16_t Y = 0;
  uint8_t Half = 0;
};

struct LevelStartPoints {
  int16_t X1, Y1, X2, Y2;
  uint8_t Dir1, Dir2;
};

// Records per level, indexed by level (entry 0 unused).
extern const std::array<int16_t, LevelCount + 1> ObstacleCount;
// Start cells and directions of both worms, indexed by level (entry 0 unused).
extern const std::array<LevelStartPoints, LevelCount + 1> LevelStart;

struct LevelSet {
  // Obstacles[level][slot], both counted from 1; index 0 of each stays unused.
  std::array<std::array<ObstacleCell, MaxObstacles + 1>, LevelCount + 1> Obstacles{};
};

// Five bytes of a level file: X and Y little-endian signed 16-bit, then the half.
ObstacleCell DecodeObstacle(const uint8_t* bytes);
void EncodeObstacle(const ObstacleCell& cell, uint8_t* bytes);

// "Level.007" and the like.
std::string LevelFileName(int level);

void LoadLevels(LevelSet& levels);
void DrawField(GameContext& game, uint8_t borderColour, uint8_t fieldColour);
void DrawObstacles(GameContext& game, int level, uint8_t blockColour);
bool ObstacleInCell(const LevelSet& levels, int level, int x, int y);
bool ObstacleAtPoint(const LevelSet& levels, int level, int x, int y, uint8_t half);
// The slot of the first record that ObstacleAtPoint finds, 0 when there is none: two worms that hit
// obstacles in one tick are told apart by it.
int ObstacleSlotAtPoint(const LevelSet& levels, int level, int x, int y, uint8_t half);

}  // namespace zz
