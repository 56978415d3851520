// The readable form of a level layout, and the rules a layout must keep before it becomes a level file.
//
// A layout is a text file. Lines starting with ';' are comments; blank lines are ignored. The field is
// a grid of 22 lines (screen rows 3 to 24, top to bottom) of 78 characters (columns 2 to 79):
//
//   .  free cell      #  whole cell blocked      ^  upper half blocked      _  lower half blocked
//
// A line "record <column> <row> <half>" (half: lower, upper or whole) gives one record anywhere,
// also off the field. Each blocked grid cell and each record line is one obstacle record; records
// are numbered in the order they appear in the file, grid cells row by row from the left. The order
// matters: the game scans the records in that order.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "game/level_set.h"

namespace zz {

inline constexpr int FieldColumns = FieldRight - FieldLeft + 1;  // 78
inline constexpr int FieldRows = FieldBottom - FieldTop + 1;     // 22 text rows, 44 half rows

// One record with the line of the layout it came from.
struct LayoutRecord {
  ObstacleCell Cell;
  int Line = 0;
};

struct LevelLayout {
  std::vector<LayoutRecord> Records;       // in slot order
  std::array<int, FieldRows> GridLines{};  // the layout line of each field row
};

// Line 0 stands for the layout as a whole.
struct LayoutProblem {
  int Line = 0;
  std::string Reason;
};

// What a level's layout must fit.
struct LevelRules {
  int Count = 0;               // exactly this many records
  LevelStartPoints Start{};    // both worms start on the lower half of these cells
  bool RecordsInField = true;  // false: every record must lie off the field (never drawn)
};

LevelRules RulesForLevel(int level);

// Fills `layout` from the text; any problem leaves it incomplete.
std::vector<LayoutProblem> ParseLayout(std::string_view text, LevelLayout& layout);

// Every rule the layout breaks. A playable layout has exactly `Count` records, all inside the field (or,
// on the open field, all outside it, where they are never drawn), at most one record per cell (a cell
// shows only one), both start cells free with six free field points straight ahead of each start, and
// every free field point reachable from worm 1's start.
std::vector<LayoutProblem> CheckLayout(const LevelRules& rules, const LevelLayout& layout);

// The level file's bytes: the records in slot order, five bytes each.
std::vector<uint8_t> EncodeLayout(const LevelLayout& layout);

}  // namespace zz
