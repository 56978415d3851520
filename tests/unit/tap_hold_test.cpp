// When the terminal host hands a button release to the mouse driver: a tap is seen down for 20 ms.
#include <gtest/gtest.h>

#include "hosts/terminal/tap_hold.h"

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

}  // namespace
}  // namespace zz
