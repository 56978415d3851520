/*
 * Loads the obstacle records, paints the field and its obstacles, and tells whether a cell or
 * point is blocked. Drawing and tests scan the same LevelSet, so LoadLevels must have run before
 * them. DrawField sets CurrentFieldColour, which DrawObstacles uses as background, so the field
 * has to be drawn first.
 */
#include "game/level_set.h"

#include <array>
#include <vector>

#include "platform/colours.h"
#include "platform/record_file.h"
#include "storage/file_places.h"
#include "game/game_context.h"

namespace zz {

// Each level's records in one read: a short file fails as it would have record by record.
void LoadLevels(LevelSet& levels) {
  for (int level = 1; level <= LevelCount; ++level) {
    RecordFile file(LevelFileName(level), ObstacleRecordSize, LevelFileSegment(level), FileKind::Level);
    file.OpenForReading();
    // The table sets the size, not the file: level 2 takes 52 * 5 = 260 bytes.
    std::vector<uint8_t> bytes(static_cast<size_t>(ObstacleCount[level]) * ObstacleRecordSize);
    file.Read(bytes);
    for (int slot = 1; slot <= ObstacleCount[level]; ++slot)
      levels.Obstacles[level][slot] = DecodeObstacle(&bytes[static_cast<size_t>(slot - 1) * ObstacleRecordSize]);
    file.Close();
  }
}

void DrawField(GameContext& game, uint8_t borderColour, uint8_t fieldColour) {
  Console& console = game.console;
  game.CurrentFieldColour = fieldColour;
  // Two layers: rows 2 to 25 in the border colour, then the smaller field window over them. What
  // stays visible is a border one cell wide, and row 1 keeps its status line.
  console.Window(1, 2, 80, 25);
  console.TextBackground(borderColour);
  console.TextColor(Colour::LightGrey);
  console.ClearWindow();
  console.Window(FieldLeft, FieldTop, FieldRight, FieldBottom);
  console.TextBackground(fieldColour);
  console.ClearWindow();
  SetCursorVisible(game, false);
  console.Window(1, 1, 80, 25);
}

void DrawObstacles(GameContext& game, int level, uint8_t blockColour) {
  if (level <= 1) return;  // the first level is an open field
  static constexpr std::array<uint8_t, 3> Glyphs = {LowerHalfGlyph, UpperHalfGlyph, FullBlockGlyph};
  for (int slot = 1; slot <= ObstacleCount[level]; ++slot) {
    const ObstacleCell& cell = game.levels.Obstacles[level][slot];
    // Only a damaged level file holds a record off the screen; it is not drawn.
    if (cell.Half >= Glyphs.size() || cell.X < 1 || cell.X > 80 || cell.Y < 1 || cell.Y > 25) continue;
    PutCell(game, cell.X, cell.Y, blockColour, game.CurrentFieldColour, Glyphs[cell.Half]);
  }
}

// Ignores Half, so a record for one half marks the whole cell as taken.
bool ObstacleInCell(const LevelSet& levels, int level, int x, int y) {
  for (int slot = 1; slot <= ObstacleCount[level]; ++slot) {
    const ObstacleCell& cell = levels.Obstacles[level][slot];
    if (cell.X == x && cell.Y == y) return true;
  }
  return false;
}

bool ObstacleAtPoint(const LevelSet& levels, int level, int x, int y, uint8_t half) {
  return ObstacleSlotAtPoint(levels, level, x, y, half) != 0;
}

int ObstacleSlotAtPoint(const LevelSet& levels, int level, int x, int y, uint8_t half) {
  for (int slot = 1; slot <= ObstacleCount[level]; ++slot) {
    const ObstacleCell& cell = levels.Obstacles[level][slot];
    // A WholeCell record blocks both points of its cell, while one with Half 1 blocks only the
    // upper point. Slots count from 1, which leaves 0 free for "none".
    if (cell.X == x && cell.Y == y && (cell.Half == half || cell.Half == WholeCell)) return slot;
  }
  return 0;
}

}  // namespace zz
