/*
 * Works out the game from character cells and answers with keys. BeforeInput tells a message box,
 * a running level and the main menu apart; on a level, Steer compares the worm's points with those
 * of the last look to find the head, derives the direction from two heads in a row, and asks
 * StepTowards for the way to the digit. lastWorm_, head_ and direction_ carry this from call to
 * call and are dropped together when a box shows, so nothing seen before a box is compared with
 * what comes after it.
 */
#include "support/screen_pilot.h"

#include <array>
#include <deque>
#include <string>

#include "game/level_set.h"
#include "platform/keys.h"
#include "platform/machine.h"

namespace zz::test {

namespace {

constexpr int Columns = FieldRight - FieldLeft + 1;
constexpr int HalfRows = (FieldBottom - FieldTop + 1) * 2;
constexpr uint8_t BoxTextAttribute = 0x3E;  // yellow on cyan, the message boxes' text
constexpr std::array<uint8_t, 4> ArrowScan = {Scan::Right, Scan::Left, Scan::Up, Scan::Down};

bool Inside(GridPoint p) { return p.X >= FieldLeft && p.X <= FieldRight && p.HalfRow >= 0 && p.HalfRow < HalfRows; }
int IndexOf(GridPoint p) { return (p.X - FieldLeft) * HalfRows + p.HalfRow; }
GridPoint PointAt(int index) { return {FieldLeft + index / HalfRows, index % HalfRows}; }
int RowOf(GridPoint p) { return FieldTop + p.HalfRow / 2; }
bool Upper(GridPoint p) { return p.HalfRow % 2 == 0; }

// Gives nullopt when the points are not neighbours, for instance when the worm moved more than one
// point between two heads.
std::optional<uint8_t> DirectionBetween(GridPoint from, GridPoint to) {
  for (uint8_t direction = 0; direction < 4; ++direction) {
    GridPoint next = Neighbour(from, direction);
    if (next.X == to.X && next.HalfRow == to.HalfRow) return direction;
  }
  return std::nullopt;
}

}  // namespace

ScreenPilotHost::ScreenPilotHost(Options options, Colours colours, int lastSteeredLevel, char afterGame)
    : HeadlessHost(options), colours_(colours), lastSteeredLevel_(lastSteeredLevel), afterGame_(afterGame) {}

// The colour a field point shows: a half block shows its half in the foreground and the other in
// the background, a full block both in the foreground, anything else both in the background.
bool ScreenPilotHost::Free(GridPoint p) const {
  const int row = RowOf(p);
  const uint8_t glyph = CharAt(p.X, row);
  // The digit's whole cell is free, or the search could not enter its target.
  if (glyph >= '1' && glyph <= '9') return true;
  const uint8_t attr = AttrAt(p.X, row);
  const bool foreground = glyph == FullBlockGlyph || (glyph == UpperHalfGlyph && Upper(p)) ||
                          (glyph == LowerHalfGlyph && !Upper(p));
  // With attribute 0x1E and an upper half block, the upper point shows 14 and the lower one 1. The
  // mask 7 leaves out the attribute's top bit.
  const int colour = foreground ? attr & 15 : attr >> 4 & 7;
  return colour == colours_.Field;
}

std::vector<bool> ScreenPilotHost::WormPoints() const {
  std::vector<bool> worm(Columns * HalfRows, false);
  for (int index = 0; index < Columns * HalfRows; ++index) {
    const GridPoint p = PointAt(index);
    const uint8_t glyph = CharAt(p.X, RowOf(p));
    const bool foreground = glyph == FullBlockGlyph || (glyph == UpperHalfGlyph && Upper(p)) ||
                            (glyph == LowerHalfGlyph && !Upper(p));
    worm[index] = foreground && (AttrAt(p.X, RowOf(p)) & 15) == colours_.Worm;
  }
  return worm;
}

// Names the lower half of the digit's cell; StepTowards compares text rows, so either half will
// do.
std::optional<GridPoint> ScreenPilotHost::Digit() const {
  for (int row = FieldTop; row <= FieldBottom; ++row)
    for (int column = FieldLeft; column <= FieldRight; ++column)
      if (uint8_t glyph = CharAt(column, row); glyph >= '1' && glyph <= '9')
        return GridPoint{column, (row - FieldTop) * 2 + 1};
  return std::nullopt;
}

// Breadth first over the free points, never reversing; the first step of a shortest way.
std::optional<uint8_t> ScreenPilotHost::StepTowards(GridPoint target, const std::vector<bool>& worm) const {
  // Holds the first step of the way to each point, handed on from point to point, so no path has
  // to be walked back. -1 also means not visited yet.
  std::vector<int> firstStep(Columns * HalfRows, -1);
  std::deque<GridPoint> queue;
  auto visit = [&](GridPoint next, int step) {
    if (!Inside(next) || firstStep[IndexOf(next)] >= 0 || worm[IndexOf(next)] || !Free(next)) return;
    firstStep[IndexOf(next)] = step;
    queue.push_back(next);
  };
  for (uint8_t direction = 0; direction < 4; ++direction)
    if (direction != (*direction_ ^ 1)) visit(Neighbour(*head_, direction), direction);
  while (!queue.empty()) {
    const GridPoint p = queue.front();
    queue.pop_front();
    if (p.X == target.X && RowOf(p) == RowOf(target)) return static_cast<uint8_t>(firstStep[IndexOf(p)]);
    for (uint8_t direction = 0; direction < 4; ++direction) visit(Neighbour(p, direction), firstStep[IndexOf(p)]);
  }
  return std::nullopt;
}

int ScreenPilotHost::ShownLevel() const {
  const std::string status = TextAt(3, 1, 11);
  if (status.rfind("Level :", 0) != 0) return 0;
  // The label takes 7 of the 11 cells; in "Level :  12" stoi skips the blanks and gives 12.
  return std::stoi(status.substr(7));
}

void ScreenPilotHost::Steer(Machine& machine) {
  const std::vector<bool> worm = WormPoints();
  // The head is the one point that came since the last look.
  std::optional<GridPoint> added;
  int addedCount = 0;
  for (size_t index = 0; index < worm.size(); ++index)
    if (worm[index] && (lastWorm_.empty() || !lastWorm_[index])) {
      added = PointAt(static_cast<int>(index));
      ++addedCount;
    }
  lastWorm_ = worm;
  // After a reset every worm point counts as new, so a worm of several points only sets the
  // baseline here, and its head shows once a single point is added.
  if (addedCount != 1) return;
  if (head_) direction_ = DirectionBetween(*head_, *added);
  head_ = added;
  // Tracking goes on above lastSteeredLevel_; only the keys stop.
  if (!direction_ || ShownLevel() > lastSteeredLevel_) return;
  const std::optional<GridPoint> digit = Digit();
  if (!digit) return;
  const std::optional<uint8_t> step = StepTowards(*digit, worm);
  if (step && *step != *direction_) machine.Keys().Push({0, ArrowScan[*step]});
}

void ScreenPilotHost::BeforeInput(Machine& machine) {
  HeadlessHost::BeforeInput(machine);
  if (!ScriptDone() || !machine.Keys().Empty()) return;
  bool boxShown = false;
  for (int column = 1; column <= 80; ++column) boxShown = boxShown || AttrAt(column, 13) == BoxTextAttribute;
  if (boxShown) {
    machine.Keys().Push({' ', Scan::Space});
    lastWorm_.clear();
    head_.reset();
    direction_.reset();
    return;
  }
  if (ShownLevel() > 0) {
    played_ = true;
    Steer(machine);
  } else if (played_ && ScreenContains("HERZLICH WILLKOMMEN")) {
    // Cleared so that afterGame_ is typed once per game; until a level has been seen, the menu
    // gets no key.
    played_ = false;
    machine.Keys().Push({static_cast<uint8_t>(afterGame_), LetterScanCode(afterGame_)});
  }
}

}  // namespace zz::test
