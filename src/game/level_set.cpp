#include "game/level_set.h"

#include <array>

#include "platform/record_file.h"
#include "startup/program.h"

namespace zz {

void LoadLevels(Program& program) {
  for (int level = 1; level <= LevelCount; ++level) {
    RecordFile file(LevelFileName(level), ObstacleRecordSize, FileKind::Level);
    file.OpenForReading();
    std::array<uint8_t, ObstacleRecordSize> bytes{};
    for (int slot = 1; slot <= ObstacleCount[level]; ++slot) {
      file.Read(bytes);
      program.levels.Obstacles[level][slot] = DecodeObstacle(bytes.data());
    }
    file.Close();
  }
}

void DrawField(Program& program, uint8_t borderColour, uint8_t fieldColour) {
  Console& console = program.console;
  program.CurrentFieldColour = fieldColour;
  console.Window(1, 2, 80, 25);
  console.TextBackground(borderColour);
  console.TextColor(7);
  console.ClearWindow();
  console.Window(FieldLeft, FieldTop, FieldRight, FieldBottom);
  console.TextBackground(fieldColour);
  console.ClearWindow();
  SetCursorVisible(program, false);
  console.Window(1, 1, 80, 25);
}

void DrawObstacles(Program& program, int level, uint8_t blockColour) {
  if (level <= 1) return;  // the first level is an open field
  static constexpr std::array<uint8_t, 3> Glyphs = {LowerHalfGlyph, UpperHalfGlyph, FullBlockGlyph};
  for (int slot = 1; slot <= ObstacleCount[level]; ++slot) {
    const ObstacleCell& cell = program.levels.Obstacles[level][slot];
    // Only a damaged level file holds a record off the screen; it is not drawn.
    if (cell.Half >= Glyphs.size() || cell.X < 1 || cell.X > 80 || cell.Y < 1 || cell.Y > 25) continue;
    PutCell(program, cell.X, cell.Y, blockColour, program.CurrentFieldColour, Glyphs[cell.Half]);
  }
}

bool ObstacleInCell(const Program& program, int level, int x, int y) {
  for (int slot = 1; slot <= ObstacleCount[level]; ++slot) {
    const ObstacleCell& cell = program.levels.Obstacles[level][slot];
    if (cell.X == x && cell.Y == y) return true;
  }
  return false;
}

bool ObstacleAtPoint(const Program& program, int level, int x, int y, uint8_t half) {
  return ObstacleSlotAtPoint(program, level, x, y, half) != 0;
}

int ObstacleSlotAtPoint(const Program& program, int level, int x, int y, uint8_t half) {
  for (int slot = 1; slot <= ObstacleCount[level]; ++slot) {
    const ObstacleCell& cell = program.levels.Obstacles[level][slot];
    if (cell.X == x && cell.Y == y && (cell.Half == half || cell.Half == WholeCell)) return slot;
  }
  return 0;
}

}  // namespace zz
