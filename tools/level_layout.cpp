/*
 * Turns layout text into obstacle records, judges them against a level's rules and packs them into
 * bytes. ParseLayout must succeed first, because CheckLayout blames problems on the line numbers
 * that parsing stored. The geometric checks share one coordinate system of 78 columns by 44 half
 * rows, and a map from each of those points to the record blocking it. Problems are collected
 * rather than thrown, so one run can report several, and an empty list means the layout passed.
 * EncodeLayout does no checking of its own.
 */
#include "level_layout.h"

#include <charconv>
#include <optional>
#include <queue>

namespace zz {

namespace {

// Each text row holds an upper and a lower half, so 22 rows give 44 half rows.
constexpr int HalfRows = 2 * FieldRows;
constexpr int PointsAhead = 6;  // room for the player to react once the level has started
constexpr std::string_view GridAlphabet = "._^#";  // free, lower, upper, whole (= HalfCell + 1)

// ---- Parsing ----

std::vector<std::string_view> SplitLines(std::string_view text) {
  // The views point into the caller's text, which must outlive them. A final newline adds no empty
  // last line: "a\r\n\nb\n" gives "a", "" and "b". Blank lines are kept so that counting the views
  // gives true line numbers.
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t pos = 0;
  while (true) {
    pos = line.find_first_not_of(" \t", pos);
    if (pos == std::string_view::npos) return words;
    size_t end = line.find_first_of(" \t", pos);
    words.push_back(line.substr(pos, end - pos));
    // After the last word `end` is npos; the next search then starts past the end, finds nothing
    // and returns.
    pos = end;
  }
}

std::optional<int16_t> ParseInt16(std::string_view word) {
  int16_t value = 0;
  auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  // from_chars stops at the first character it cannot use, so "12x" parses as 12 and only the end
  // check rejects it. 32768 fails through `error` as out of range.
  if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return value;
}

std::optional<uint8_t> ParseHalfName(std::string_view word) {
  if (word == "lower") return LowerHalf;
  if (word == "upper") return UpperHalf;
  if (word == "whole") return WholeCell;
  return std::nullopt;
}

// Returns the reason for a refusal, or nullopt on success; `cell` is written only on success.
// ParseGridRow uses the same convention.
std::optional<std::string> ParseRecordLine(const std::vector<std::string_view>& words, ObstacleCell& cell) {
  if (words.size() != 4) return "a record line is \"record <column> <row> <lower|upper|whole>\"";
  std::optional<int16_t> x = ParseInt16(words[1]);
  std::optional<int16_t> y = ParseInt16(words[2]);
  if (!x || !y) return "the column and row of a record are whole numbers from -32768 to 32767";
  std::optional<uint8_t> half = ParseHalfName(words[3]);
  if (!half) return "the half of a record is lower, upper or whole, not \"" + std::string(words[3]) + "\"";
  cell = ObstacleCell{*x, *y, *half};
  return std::nullopt;
}

std::optional<std::string> ParseGridRow(std::string_view line, int gridRow, int lineNumber,
                                        LevelLayout& layout) {
  // Must come before the write to GridLines below, which has exactly one slot per field row.
  if (gridRow >= FieldRows) return "the field has only " + std::to_string(FieldRows) + " rows";
  if (line.size() != FieldColumns) {
    return "a field row has " + std::to_string(FieldColumns) + " characters, this one " +
           std::to_string(line.size());
  }
  for (size_t i = 0; i < line.size(); ++i) {
    size_t code = GridAlphabet.find(line[i]);
    if (code == std::string_view::npos) {
      return "unknown character '" + std::string(1, line[i]) + "' at position " + std::to_string(i + 1) +
             " (free ., whole #, upper ^, lower _)";
    }
    if (code == 0) continue;
    // The position in GridAlphabet less one is the half code. For example '^' at i = 4 of grid row
    // 2 has code 2, so it becomes half 1 in column 6, row 5.
    ObstacleCell cell{static_cast<int16_t>(FieldLeft + static_cast<int>(i)),
                      static_cast<int16_t>(FieldTop + gridRow), static_cast<uint8_t>(code - 1)};
    layout.Records.push_back({cell, lineNumber});
  }
  layout.GridLines[static_cast<size_t>(gridRow)] = lineNumber;
  return std::nullopt;
}

// ---- Field points ----

// A field point as column index 0..77 and half row 0..43 (row 3 upper half is 0, row 24 lower is 43).
struct Point {
  int Column = 0;
  int HalfRow = 0;
};

// Row-major index from 0 to 3431; the point must be in the field. Column 78 of half row 0 would
// give 78, which is really column 0 of half row 1, so a stray column can hit a wrong point
// unnoticed.
size_t PointIndex(const Point& p) { return static_cast<size_t>(p.HalfRow * FieldColumns + p.Column); }

bool InField(const Point& p) {
  return p.Column >= 0 && p.Column < FieldColumns && p.HalfRow >= 0 && p.HalfRow < HalfRows;
}

bool CellInField(int x, int y) {
  return x >= FieldLeft && x <= FieldRight && y >= FieldTop && y <= FieldBottom;
}

// Screen cell to field point: column 10, row 5 becomes column 8 with half row 4 for the upper half
// and 5 for the lower. A whole cell would map to its lower half only, so BlockMap asks for each
// half separately.
Point PointOf(int x, int y, uint8_t half) {
  return Point{x - FieldLeft, 2 * (y - FieldTop) + (half == UpperHalf ? 0 : 1)};
}

// One step of a worm's head: vertical moves go half row by half row.
Point Step(const Point& p, uint8_t direction) {
  switch (direction) {
    case Right: return Point{p.Column + 1, p.HalfRow};
    case Left: return Point{p.Column - 1, p.HalfRow};
    case Up: return Point{p.Column, p.HalfRow - 1};
    default: return Point{p.Column, p.HalfRow + 1};
  }
}

std::string CellName(int x, int y) { return "column " + std::to_string(x) + " row " + std::to_string(y); }

// Inverse of PointOf: half row 5 is 5 / 2 + 3 = row 5, and being odd, the lower half.
std::string Describe(const Point& p) {
  return CellName(p.Column + FieldLeft, p.HalfRow / 2 + FieldTop) +
         (p.HalfRow % 2 == 0 ? " upper half" : " lower half");
}

std::string DirectionName(uint8_t direction) {
  // The order must match the numeric values of the directions, which serve as the index; at()
  // throws for a value above 3.
  static constexpr std::array<std::string_view, 4> Names = {"right", "left", "up", "down"};
  return std::string(Names.at(direction));
}

// Which record, if any, blocks each field point (an index into the layout's records).
class BlockMap {
 public:
  // Holds indices, not copies, so the layout's records must not be reordered or removed while the
  // map is in use.
  explicit BlockMap(const LevelLayout& layout) : blocker_(FieldColumns * HalfRows, None) {
    for (size_t i = 0; i < layout.Records.size(); ++i) {
      const ObstacleCell& cell = layout.Records[i].Cell;
      // Off-field records block nothing, and their points would index outside the map or onto a
      // wrong point.
      if (!CellInField(cell.X, cell.Y)) continue;
      // A whole cell passes both tests and so marks both of its points.
      if (cell.Half != UpperHalf) Mark(PointOf(cell.X, cell.Y, LowerHalf), i);
      if (cell.Half != LowerHalf) Mark(PointOf(cell.X, cell.Y, UpperHalf), i);
    }
  }

  static constexpr size_t None = static_cast<size_t>(-1);
  size_t Blocker(const Point& p) const { return blocker_[PointIndex(p)]; }
  // InField has to be tested first, since Blocker indexes without a bounds check.
  bool Free(const Point& p) const { return InField(p) && Blocker(p) == None; }

 private:
  void Mark(const Point& p, size_t record) {
    // The first record to claim a point keeps it, so messages name the earliest one.
    if (blocker_[PointIndex(p)] == None) blocker_[PointIndex(p)] = record;
  }

  std::vector<size_t> blocker_;
};

// ---- Rules ----

struct WormStart {
  int Worm;
  int X, Y;
  uint8_t Direction;
};

void CheckRecords(const LevelRules& rules, const LevelLayout& layout,
                  std::vector<LayoutProblem>& problems) {
  for (size_t i = 0; i < layout.Records.size(); ++i) {
    const LayoutRecord& record = layout.Records[i];
    const bool inField = CellInField(record.Cell.X, record.Cell.Y);
    const std::string where = CellName(record.Cell.X, record.Cell.Y);
    if (rules.RecordsInField && !inField) {
      problems.push_back({record.Line, "the record in " + where + " lies outside the field (columns " +
                                           std::to_string(FieldLeft) + "-" + std::to_string(FieldRight) +
                                           ", rows " + std::to_string(FieldTop) + "-" +
                                           std::to_string(FieldBottom) + ")"});
    }
    if (!rules.RecordsInField && inField) {
      problems.push_back({record.Line, "the record in " + where +
                                           " lies inside the field, where this level never draws it"});
    }
    // Compares column and row but not the half, so a lower and an upper record in one cell also
    // clash. Stopping at the first match gives each record at most one such problem, naming the
    // earliest line.
    for (size_t j = 0; j < i; ++j) {
      const ObstacleCell& earlier = layout.Records[j].Cell;
      if (earlier.X == record.Cell.X && earlier.Y == record.Cell.Y) {
        problems.push_back({record.Line, "a second record in " + where + " (the first is on line " +
                                             std::to_string(layout.Records[j].Line) +
                                             "); a cell shows only one, use a whole cell"});
        break;
      }
    }
  }
}

// Reports at most one problem per worm. The field check comes first because the lookups after it
// need points inside the field.
void CheckStart(const WormStart& start, const LevelLayout& layout, const BlockMap& blocks,
                std::vector<LayoutProblem>& problems) {
  const std::string worm = "worm " + std::to_string(start.Worm);
  const std::string cell = CellName(start.X, start.Y);
  if (!CellInField(start.X, start.Y)) {
    problems.push_back({0, worm + " starts in " + cell + ", outside the field"});
    return;
  }
  // Both halves must be free, although the worm's head is placed on the lower one.
  for (uint8_t half : {UpperHalf, LowerHalf}) {
    size_t blocker = blocks.Blocker(PointOf(start.X, start.Y, half));
    if (blocker == BlockMap::None) continue;
    problems.push_back(
        {layout.Records[blocker].Line, worm + " starts in " + cell + ", which this record blocks"});
    return;
  }
  // The start point itself is not counted. Going up from row 10 (half row 15), the six points are
  // half rows 14 to 9, so the first is the upper half of the start cell and the last the lower
  // half of row 7. Sideways they are six columns.
  Point p = PointOf(start.X, start.Y, LowerHalf);
  for (int free = 0; free < PointsAhead; ++free) {
    p = Step(p, start.Direction);
    if (blocks.Free(p)) continue;
    const std::string shortfall = worm + " starting in " + cell + " " + DirectionName(start.Direction) +
                                  " has only " + std::to_string(free) + " of the " + std::to_string(PointsAhead) +
                                  " free field points it needs ahead";
    // Past the border there is no record to look up, so the problem is charged to the layout as a
    // whole.
    if (!InField(p)) {
      problems.push_back({0, shortfall + "; the border follows"});
    } else {
      problems.push_back(
          {layout.Records[blocks.Blocker(p)].Line, shortfall + "; this record blocks " + Describe(p)});
    }
    return;
  }
}

// The one-player game has only worm 1, so everything must be reachable from its start; worm 2's start
// is then reachable too.
void CheckReachable(const WormStart& start, const LevelLayout& layout, const BlockMap& blocks,
                    std::vector<LayoutProblem>& problems) {
  if (!CellInField(start.X, start.Y)) return;  // reported with the start
  const Point origin = PointOf(start.X, start.Y, LowerHalf);
  if (!blocks.Free(origin)) return;  // likewise
  std::vector<bool> reached(FieldColumns * HalfRows, false);
  reached[PointIndex(origin)] = true;
  std::queue<Point> pending;
  pending.push(origin);
  while (!pending.empty()) {
    Point p = pending.front();
    pending.pop();
    for (uint8_t direction : {Right, Left, Up, Down}) {
      Point next = Step(p, direction);
      // Free also rejects points outside the field, so it must precede the lookup in `reached`.
      if (!blocks.Free(next) || reached[PointIndex(next)]) continue;
      // Marked when queued rather than when taken out, so no point enters the queue twice.
      reached[PointIndex(next)] = true;
      pending.push(next);
    }
  }
  std::optional<Point> first;
  int unreached = 0;
  for (int halfRow = 0; halfRow < HalfRows; ++halfRow) {
    for (int column = 0; column < FieldColumns; ++column) {
      Point p{column, halfRow};
      if (!blocks.Free(p) || reached[PointIndex(p)]) continue;
      if (!first) first = p;
      ++unreached;
    }
  }
  if (!first) return;
  const std::string reason =
      unreached == 1 ? "the free field point in " + Describe(*first) + " cannot be reached from worm 1's start"
                     : std::to_string(unreached) + " free field points cannot be reached from worm 1's start, " +
                           "the first in " + Describe(*first);
  // Two half rows share one text line: half row 7 belongs to grid row 3.
  problems.push_back({layout.GridLines[static_cast<size_t>(first->HalfRow / 2)], reason});
}

}  // namespace

LevelRules RulesForLevel(int level) {
  const auto index = static_cast<size_t>(level);
  // The level number is the table index as it stands and is not range-checked here; the caller
  // must pass a valid level.
  return LevelRules{ObstacleCount[index], LevelStart[index], level != 1};
}

// Appends to `layout` without clearing it, so pass a fresh one.
std::vector<LayoutProblem> ParseLayout(std::string_view text, LevelLayout& layout) {
  std::vector<LayoutProblem> problems;
  int gridRow = 0;
  int lineNumber = 0;
  for (std::string_view line : SplitLines(text)) {
    ++lineNumber;
    const std::vector<std::string_view> words = Words(line);
    // The test for no words must come first, as front() needs a non-empty line. A ';' counts only
    // in the first column; after leading blanks the line is taken as a grid row.
    if (words.empty() || line.front() == ';') continue;
    std::optional<std::string> problem;
    if (words.front() == "record") {
      ObstacleCell cell;
      problem = ParseRecordLine(words, cell);
      if (!problem) layout.Records.push_back({cell, lineNumber});
    } else {
      // Gets the raw line, since position decides the column and blanks must be refused, not
      // skipped. The row counter advances even for a refused row, so later rows keep their place
      // and the row is not also reported as missing.
      problem = ParseGridRow(line, gridRow++, lineNumber, layout);
    }
    if (problem) problems.push_back({lineNumber, *problem});
  }
  if (gridRow < FieldRows) {
    problems.push_back({0, "the field has " + std::to_string(FieldRows) + " rows, this layout " +
                               std::to_string(gridRow)});
  }
  return problems;
}

std::vector<LayoutProblem> CheckLayout(const LevelRules& rules, const LevelLayout& layout) {
  std::vector<LayoutProblem> problems;
  // A wrong count does not end the check; the remaining rules are still tested and reported.
  if (static_cast<int>(layout.Records.size()) != rules.Count) {
    problems.push_back({0, "the layout has " + std::to_string(layout.Records.size()) +
                               " records, the level needs exactly " + std::to_string(rules.Count)});
  }
  CheckRecords(rules, layout, problems);
  const BlockMap blocks(layout);
  const std::array<WormStart, 2> starts = {{{1, rules.Start.X1, rules.Start.Y1, rules.Start.Dir1},
                                            {2, rules.Start.X2, rules.Start.Y2, rules.Start.Dir2}}};
  for (const WormStart& start : starts) CheckStart(start, layout, blocks, problems);
  // The fill relies on worm 1 being the first entry of `starts`.
  CheckReachable(starts[0], layout, blocks, problems);
  return problems;
}

std::vector<uint8_t> EncodeLayout(const LevelLayout& layout) {
  std::vector<uint8_t> bytes(layout.Records.size() * ObstacleRecordSize);
  for (size_t i = 0; i < layout.Records.size(); ++i) {
    // Each record gets its own slot, so slot order in the file is the order of Records.
    EncodeObstacle(layout.Records[i].Cell, bytes.data() + i * ObstacleRecordSize);
  }
  return bytes;
}

}  // namespace zz
