// When a host hands a button release to the mouse driver: a tap is seen down for 20 ms.
#include <gtest/gtest.h>

#include <cstdint>

#include "hosts/pacing/tap_hold.h"

namespace zz {
namespace {

constexpr int64_t Ms = 1'000'000;

struct HoldCase {
  const char* What;
  int64_t SincePressNs;
  size_t Queued;
  bool WaitingForKey;
  bool Passes;
};

const HoldCase HoldCases[] = {
    {"a tap's release at once", 0, 1, false, false},
    {"19 ms after the press", 19 * Ms, 1, false, false},
    {"20 ms after the press", 20 * Ms, 1, false, true},
    {"a program blocked in a key read, whose clock stands still", 0, 1, true, true},
    {"a queue grown to its limit", 0, MouseQueueLimit, false, true},
    {"a queue one short of its limit", 0, MouseQueueLimit - 1, false, false},
};

TEST(TapHold, AReleaseWaitsUntilTheProgramCouldSeeTheButtonDown) {
  for (const HoldCase& c : HoldCases) {
    constexpr int64_t pressedAt = 7'000 * Ms;
    EXPECT_EQ(ReleaseMayPass(pressedAt, pressedAt + c.SincePressNs, c.Queued, c.WaitingForKey), c.Passes) << c.What;
  }
}

// A tap that came in one go: the press reaches the driver at once, at the cell's top-left pixel, and
// the release only once the program has had 20 ms to see the button down.
TEST(TapHold, TheQueueHoldsATapsReleaseForTheProgramToSeeThePress) {
  constexpr int64_t pressedAt = 3'000 * Ms;
  MouseDriver driver(true);
  MouseQueue queue;
  queue.Add(1, 10, 5);
  queue.Add(0, 10, 5);
  queue.Release(driver, pressedAt, false);
  EXPECT_EQ(driver.Buttons(), 1);
  EXPECT_EQ(driver.X(), 72);
  EXPECT_EQ(driver.Y(), 32);
  EXPECT_EQ(queue.PressedAtNs(), pressedAt);
  queue.Release(driver, pressedAt + 19 * Ms, false);
  EXPECT_EQ(driver.Buttons(), 1) << "released before the program could see the press";
  queue.Release(driver, pressedAt + 20 * Ms, false);
  EXPECT_EQ(driver.Buttons(), 0);
  EXPECT_TRUE(queue.Empty());
}

// Movements with the same buttons count where they end: a pointer moved about while a tap's release
// waits neither fills the queue to its limit (which would let the release through at once) nor
// reaches the driver anywhere but where it came to rest.
TEST(TapHold, MovementsInARowCountOnlyWhereTheyEnd) {
  constexpr int64_t pressedAt = 3'000 * Ms;
  MouseDriver driver(true);
  MouseQueue queue;
  queue.Add(1, 1, 1);
  queue.Add(0, 1, 1);
  for (int move = 0; move < 2 * static_cast<int>(MouseQueueLimit); ++move) queue.Add(0, 2 + move % 70, 3);
  queue.Add(0, 4, 2);
  queue.Release(driver, pressedAt, false);
  EXPECT_EQ(driver.Buttons(), 1) << "the moves pushed the release through early";
  EXPECT_EQ(queue.Buttons(), 0);
  queue.Release(driver, pressedAt + 20 * Ms, false);
  EXPECT_EQ(driver.Buttons(), 0);
  EXPECT_EQ(driver.X(), 24);
  EXPECT_EQ(driver.Y(), 8);
  EXPECT_TRUE(queue.Empty());
}

// A cell far off the screen, in any direction, puts the pointer at the screen's edge: eight pixels a
// cell no longer fit an int from column 2^28 + 1 on.
TEST(TapHold, ACellFarOffTheScreenIsItsEdge) {
  constexpr int far = (1 << 28) + 1;
  const struct {
    int Column, Row, X, Y;
  } cases[] = {{far, far, 639, 199}, {-far, -far, 0, 0}, {INT32_MAX, INT32_MIN, 639, 0}};
  for (const auto& c : cases) {
    MouseDriver driver(true);
    MouseQueue queue;
    queue.Add(0, c.Column, c.Row);
    queue.Release(driver, 0, false);
    EXPECT_EQ(driver.X(), c.X) << c.Column;
    EXPECT_EQ(driver.Y(), c.Y) << c.Row;
  }
}

}  // namespace
}  // namespace zz
