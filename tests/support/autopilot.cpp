/*
 * Steers worm 1 from the game's own state. BeforeInput closes a box if one shows, else asks
 * PlanDirection, which tries the remembered path, then a fresh breadth-first search, then the step
 * with the most room. The searches use flat arrays with one entry per field point, which
 * BodyAndObstacles fills from the level's obstacle map and the worm's present points. RememberPath
 * stores a path with its level and digit, and PlannedStep follows it only while both still match.
 */
#include "support/autopilot.h"

#include <array>
#include <deque>

#include "game/level_set.h"
#include "game/worm.h"
#include "platform/keys.h"
#include "platform/machine.h"
#include "startup/program.h"

namespace zz::test {

namespace {

// Field points as a grid: 78 columns by 44 half rows, the upper half of row 3 first.
constexpr int Columns = FieldRight - FieldLeft + 1;
constexpr int HalfRows = (FieldBottom - FieldTop + 1) * 2;

// Turns a text row and half into one vertical count, so a step up or down changes it by 1. With
// the field's top at row 3, the lower half of row 5 is (5 - 3) * 2 + 1 = 5, and RowOf and HalfOf
// turn 5 back into row 5, lower half.
GridPoint ToGrid(int x, int y, uint8_t half) { return {x, (y - FieldTop) * 2 + (half == UpperHalf ? 0 : 1)}; }
int RowOf(int halfRow) { return FieldTop + halfRow / 2; }
uint8_t HalfOf(int halfRow) { return halfRow % 2 == 0 ? UpperHalf : LowerHalf; }
bool Inside(GridPoint p) { return p.X >= FieldLeft && p.X <= FieldRight && p.HalfRow >= 0 && p.HalfRow < HalfRows; }
// Ask Inside first: a point off the field can yield another column's index.
int IndexOf(GridPoint p) { return (p.X - FieldLeft) * HalfRows + p.HalfRow; }

// Indexed by direction: 0 right, 1 left, 2 up, 3 down. Opposites differ only in the lowest bit, so
// direction ^ 1 is the reverse.
constexpr std::array<uint8_t, 4> ArrowScan = {Scan::Right, Scan::Left, Scan::Up, Scan::Down};
constexpr uint8_t BoxTextAttribute = 0x3E;  // yellow on cyan

}  // namespace

GridPoint Neighbour(GridPoint p, uint8_t direction) {
  switch (direction) {
    case Right: return {p.X + 1, p.HalfRow};
    case Left: return {p.X - 1, p.HalfRow};
    case Up: return {p.X, p.HalfRow - 1};
    default: return {p.X, p.HalfRow + 1};
  }
}

void AutopilotHost::Engage(const Program& program, const GameSession& session) {
  program_ = &program;
  session_ = &session;
}

std::vector<std::string> AutopilotHost::MessageTexts() const {
  std::vector<std::string> texts;
  for (const Message& message : messages_) texts.push_back(message.Text);
  return texts;
}

std::optional<std::string> AutopilotHost::ShownMessage() const {
  std::string text;
  for (int column = 1; column <= 80; ++column)
    if (AttrAt(column, 13) == BoxTextAttribute) text += TextAt(column, 13, 1);
  // A box drawn over another shows the first one's text colour in its blanks.
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::nullopt;
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

void AutopilotHost::BeforeInput(Machine& machine) {
  TestHost::BeforeInput(machine);
  if (!session_ || !ScriptDone() || !machine.Keys().Empty()) return;
  if (auto text = ShownMessage()) {
    messages_.push_back({*text, TextAt(1, 1, 80)});
    machine.Keys().Push({' ', Scan::Space});
    return;
  }
  const uint8_t direction = PlanDirection();
  // Going straight on needs no key. An arrow is an extended key: character 0 and a scan code.
  if (direction != session_->Worms[1].Direction) machine.Keys().Push({0, ArrowScan[direction]});
}

// Follows a shortest free path to the digit, kept until the digit moves (the worm only ever grows
// along it). Where there is none, or it ends in a pocket too small for the worm, the step with the
// most room behind it.
uint8_t AutopilotHost::PlanDirection() {
  if (auto step = PlannedStep()) return *step;
  // Must run before the two steps below, which copy obstacleMap_ through BodyAndObstacles.
  MapObstacles();
  if (auto step = StepTowardsDigit()) return *step;
  return RoomiestStep();
}

std::optional<uint8_t> AutopilotHost::PlannedStep() const {
  const WormState& worm = session_->Worms[1];
  if (plannedLevel_ != session_->Level || plannedDigit_ != session_->CurrentDigit) return std::nullopt;
  const GridPoint head = ToGrid(worm.HeadX, worm.HeadY, worm.Half);
  // The last point is the digit and has no step leading on. A head that is not on the path gives
  // nullopt, which brings a new search.
  for (size_t i = 0; i + 1 < path_.size(); ++i)
    if (path_[i].X == head.X && path_[i].HalfRow == head.HalfRow) return pathSteps_[i];
  return std::nullopt;
}

void AutopilotHost::MapObstacles() {
  // Mapped once per level number, so a level's layout has to be in place before the first plan on
  // it.
  if (mappedLevel_ == session_->Level) return;
  mappedLevel_ = session_->Level;
  obstacleMap_.assign(Columns * HalfRows, false);
  for (int x = FieldLeft; x <= FieldRight; ++x)
    for (int h = 0; h < HalfRows; ++h)
      obstacleMap_[IndexOf({x, h})] = ObstacleAtPoint(program_->levels, mappedLevel_, x, RowOf(h), HalfOf(h));
}

// Breadth first from the head over the free field points; never a reversal as the first step.
std::optional<uint8_t> AutopilotHost::StepTowardsDigit() {
  const GameSession& session = *session_;
  const WormState& worm = session.Worms[1];
  const int digit = session.CurrentDigit;
  std::vector<bool> blocked = BodyAndObstacles();
  std::vector<int> cameFrom(Columns * HalfRows, -1);   // index of the previous point, -1 for the head
  std::vector<int> stepTaken(Columns * HalfRows, -1);  // direction that led here
  std::deque<GridPoint> queue;
  const auto visit = [&](GridPoint from, int fromIndex, uint8_t direction) {
    const GridPoint next = Neighbour(from, direction);
    // blocked also serves as the set of visited points: each is marked when queued, so the first
    // and therefore shortest way to it stands.
    if (!Inside(next) || blocked[IndexOf(next)]) return;
    blocked[IndexOf(next)] = true;
    cameFrom[IndexOf(next)] = fromIndex;
    stepTaken[IndexOf(next)] = direction;
    queue.push_back(next);
  };
  const GridPoint head = ToGrid(worm.HeadX, worm.HeadY, worm.Half);
  for (uint8_t direction = 0; direction < 4; ++direction)
    if (direction != (worm.Direction ^ 1)) visit(head, -1, direction);
  while (!queue.empty()) {
    const GridPoint p = queue.front();
    queue.pop_front();
    if (p.X == session.DigitX[digit] && RowOf(p.HalfRow) == session.DigitY[digit]) {
      // Has to come before the room is counted, which starts from path_. With a target length of
      // 10, 20 free points are too few and 21 are enough.
      RememberPath(p, cameFrom, stepTaken);
      if (RoomAtEndOfPath() > 2 * worm.TargetLength) return pathSteps_.front();
      plannedDigit_ = -1;  // wait for a better way in
      return std::nullopt;
    }
    for (uint8_t direction = 0; direction < 4; ++direction) visit(p, IndexOf(p), direction);
  }
  return std::nullopt;
}

uint8_t AutopilotHost::RoomiestStep() const {
  const WormState& worm = session_->Worms[1];
  const std::vector<bool> blocked = BodyAndObstacles();
  const GridPoint head = ToGrid(worm.HeadX, worm.HeadY, worm.Half);
  const auto roomAfter = [&](uint8_t direction) {
    const GridPoint next = Neighbour(head, direction);
    if (direction == (worm.Direction ^ 1) || !Inside(next) || blocked[IndexOf(next)]) return 0;
    return FloodCount(blocked, next);
  };
  // Straight on unless a turn leaves more room.
  uint8_t roomiest = worm.Direction;
  int mostRoom = roomAfter(roomiest);
  for (uint8_t direction = 0; direction < 4; ++direction) {
    const int room = roomAfter(direction);
    // Strictly more, so a tie keeps the heading; if no direction has room, all counts are 0 and
    // the worm runs straight on.
    if (room > mostRoom) {
      mostRoom = room;
      roomiest = direction;
    }
  }
  return roomiest;
}

std::vector<bool> AutopilotHost::BodyAndObstacles() const {
  const WormState& worm = session_->Worms[1];
  std::vector<bool> blocked = obstacleMap_;
  // Slots count from 1, and each point must lie inside the field, as the index is not checked.
  for (int slot = 1; slot <= worm.SegmentCount; ++slot) {
    const WormSegment& point = worm.Segments[slot];
    blocked[IndexOf(ToGrid(point.X, point.Y, point.Half))] = true;
  }
  return blocked;
}

// Taken by value, so the fill marks its own copy and RoomiestStep can use one map for several
// directions. The starting point counts too, so the result is at least 1.
int AutopilotHost::FloodCount(std::vector<bool> blocked, GridPoint from) {
  int count = 0;
  std::deque<GridPoint> queue{from};
  blocked[IndexOf(from)] = true;
  while (!queue.empty()) {
    const GridPoint p = queue.front();
    queue.pop_front();
    ++count;
    for (uint8_t direction = 0; direction < 4; ++direction) {
      const GridPoint next = Neighbour(p, direction);
      if (!Inside(next) || blocked[IndexOf(next)]) continue;
      blocked[IndexOf(next)] = true;
      queue.push_back(next);
    }
  }
  return count;
}

// The free points left around the digit once the worm has followed the planned path there.
int AutopilotHost::RoomAtEndOfPath() const {
  std::vector<bool> blocked = BodyAndObstacles();
  for (size_t i = 0; i + 1 < path_.size(); ++i) blocked[IndexOf(path_[i])] = true;
  return FloodCount(blocked, path_.back());
}

void AutopilotHost::RememberPath(GridPoint target, const std::vector<int>& cameFrom, const std::vector<int>& stepTaken) {
  const WormState& worm = session_->Worms[1];
  path_.clear();
  pathSteps_.clear();
  // Walks back from the digit until cameFrom gives -1 and inserts at the front, so both lists come
  // out head first. Index 90 is 90 / 44 = 2 columns from the left edge and half row 90 % 44 = 2.
  for (int index = IndexOf(target); index >= 0; index = cameFrom[index]) {
    path_.insert(path_.begin(), {FieldLeft + index / HalfRows, index % HalfRows});
    pathSteps_.insert(pathSteps_.begin(), static_cast<uint8_t>(stepTaken[index]));
  }
  path_.insert(path_.begin(), ToGrid(worm.HeadX, worm.HeadY, worm.Half));
  plannedLevel_ = session_->Level;
  plannedDigit_ = session_->CurrentDigit;
}

}  // namespace zz::test
