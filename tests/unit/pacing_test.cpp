// How the emulated PC's time is kept in step with the wall clock: when a host sleeps, looks at input
// and shows a picture, and that whatever holds the program up is a pause, never a jump or a race.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "hosts/pacing/pacing.h"
#include "platform/machine.h"
#include "support/named_case.h"

namespace zz {
namespace {

constexpr int64_t Ms = 1'000'000;

class TestClock : public WallClock {
 public:
  int64_t NowNs() const override { return now; }
  int64_t now = 5'000 * Ms;
};

// A host whose waits turn the test clock on: to their end, or to the moment a key is typed.
class TestHost : public PacedHost {
 public:
  explicit TestHost(TestClock& clock) : clock_(clock) {}

  void Wait(int64_t untilNs, bool blocked) override {
    (void)blocked;
    int64_t now = clock_.now - origin;
    if (pacing) picturesFreeFrom.push_back(pacing->NextFrameNs() - now);
    int64_t end = untilNs < 0 ? keyAtNs : untilNs;
    if (!keyTyped && keyAtNs < end) end = std::max(keyAtNs, now);  // a key ends the wait early
    if (end > now) {
      sleeps.push_back({now, end});
      clock_.now = origin + end;
      if (stopDuringSleepNs > 0) {
        clock_.now += stopDuringSleepNs;  // the process was stopped and continued meanwhile
        stopDuringSleepNs = 0;
      }
    } else {
      ++looks;
    }
    if (clock_.now - origin >= keyAtNs) keyTyped = true;
  }
  bool PictureDue(int64_t) const override { return changed; }
  void Present(int64_t nowNs) override {
    changed = false;
    pictures.push_back(nowNs);
  }
  int64_t NextEventNs() const override { return -1; }
  bool InputForProgram() const override { return keyTyped; }

  struct Sleep {
    int64_t From, Until;
  };
  int64_t origin = 0;
  std::vector<Sleep> sleeps;
  int looks = 0;  // waits that only looked
  std::vector<int64_t> pictures;
  bool changed = false;
  int64_t keyAtNs = INT64_MAX / 2;
  bool keyTyped = false;
  int64_t stopDuringSleepNs = 0;
  // Where set, how far past the start of each wait the pacing would let a picture go.
  const Pacing* pacing = nullptr;
  std::vector<int64_t> picturesFreeFrom;

 private:
  TestClock& clock_;
};

// A program on the emulated PC: it counts clock queries as the machine does, eleven to a
// millisecond, and tells the pacing of every query and look at input.
class PacingTest : public ::testing::Test {
 protected:
  PacingTest() { host.origin = clock.now; }

  int64_t EmulatedNs() const { return queries * Ms / 11; }
  int64_t WallNs() const { return pacing.NowNs(); }
  // How far the wall clock stands past the emulated one, pauses left out.
  int64_t LagNs() const { return WallNs() - pacing.WallOf(EmulatedNs()); }

  void Query(int64_t costNs = 0) {
    ++queries;
    clock.now += costNs;
    pacing.AfterClockQuery(EmulatedNs(), changes);
  }
  void LookAtInput() { pacing.BeforeInput(EmulatedNs(), changes); }
  void WaitUnits(int units) {
    for (int i = 0; i < 11 * units; ++i) Query();
  }
  void ChangeScreen() {
    ++changes;
    host.changed = true;
  }
  // A game tick: the head drawn, the wait of `units`, the key test of the next tick.
  void Tick(int units) {
    ChangeScreen();
    WaitUnits(units);
    LookAtInput();
  }

  TestClock clock;
  TestHost host{clock};
  Pacing pacing{clock, host};
  int64_t queries = 0;
  uint64_t changes = 0;
};

TEST_F(PacingTest, AMenuPollingFlatOutSleepsOncePerTickerStepAndKeepsWithinThePollingTolerance) {
  // The main menu: a clock query and a look at the keyboard and the mouse, over and over, and a step
  // of its ticker every 100 ms.
  int64_t worstLag = 0;
  int64_t nextStep = 100 * Ms;
  while (EmulatedNs() < 1'000 * Ms) {
    Query();
    if (EmulatedNs() >= nextStep) {
      ChangeScreen();
      nextStep += 100 * Ms;
    }
    LookAtInput();
    LookAtInput();
    worstLag = std::max(worstLag, std::abs(LagNs()));
  }
  EXPECT_EQ(host.pictures.size(), 10u);
  EXPECT_LE(host.sleeps.size(), host.pictures.size() + 1) << "a wake-up per picture";
  EXPECT_LE(worstLag, Pacing::PollingToleranceNs + Ms);
  for (size_t i = 0; i < host.pictures.size(); ++i)
    EXPECT_NEAR(static_cast<double>(host.pictures[i]), static_cast<double>(100 * Ms * (i + 1)), 2.0 * Ms) << i;
}

TEST_F(PacingTest, AKeyEndsAPollingLoopsSleepAndIsSeenAtOnce) {
  for (int64_t keyAt : {Ms * 120, Ms * 170}) {  // early and late in a sleep
    SCOPED_TRACE(keyAt);
    host.keyAtNs = keyAt;
    host.keyTyped = false;
    while (!host.keyTyped) {
      Query();
      LookAtInput();
    }
    EXPECT_EQ(WallNs(), keyAt) << "the program went on at the key";
    EXPECT_LE(LagNs(), 0) << "in step, so that its answer shows at once";
    EXPECT_GE(LagNs(), -Ms);
  }
}

TEST_F(PacingTest, AScreenPollingOnlyInputSleepsUntilAKeyAndTheWaitIsAPause) {
  // A page of the high scores: drawn, then only the keyboard and the mouse polled, each run of polls
  // a millisecond on the machine's clock. Looked at once a run, the looks are a millisecond apart.
  for (int looksPerMs : {Machine::InputPollsPerMillisecond, 1}) {
    SCOPED_TRACE(looksPerMs);
    ChangeScreen();
    host.keyAtNs = WallNs() + 60'000 * Ms;
    host.keyTyped = false;
    host.sleeps.clear();
    host.pictures.clear();
    int64_t paused = pacing.PausedNs();
    for (int64_t look = 1; !host.keyTyped; ++look) {
      if (look % looksPerMs == 0) queries += 11;
      LookAtInput();
    }
    ASSERT_EQ(host.pictures.size(), 1u) << "the drawn page is shown before the wait";
    EXPECT_EQ(host.sleeps.size(), 1u) << "one sleep, until the key";
    EXPECT_EQ(WallNs(), host.keyAtNs);
    // All of the wait but the time the program had run ahead.
    EXPECT_NEAR(static_cast<double>(pacing.PausedNs() - paused), 60'000.0 * Ms,
                static_cast<double>(Pacing::PollingToleranceNs + Ms));
  }
  // The clock goes on from where the emulated PC stood.
  int64_t from = WallNs();
  Tick(50);
  Tick(50);
  EXPECT_NEAR(static_cast<double>(WallNs() - from), 100.0 * Ms, 1.5 * Ms);
}

TEST_F(PacingTest, APictureWaitsForItsTimeAndTheFrameInterval) {
  ChangeScreen();
  WaitUnits(2);  // the change is shown when the clocks agree, not while the program runs ahead
  ASSERT_EQ(host.pictures.size(), 1u);
  EXPECT_LE(std::abs(host.pictures[0] - pacing.WallOf(0)), 2 * Ms);
  ChangeScreen();
  WaitUnits(5);
  ChangeScreen();
  WaitUnits(5);
  EXPECT_EQ(host.pictures.size(), 1u) << "within the frame interval";
  WaitUnits(10);
  ASSERT_EQ(host.pictures.size(), 2u);
  EXPECT_GE(host.pictures[1] - host.pictures[0], Pacing::FrameIntervalNs);
  EXPECT_LE(host.pictures[1] - host.pictures[0], Pacing::FrameIntervalNs + 2 * Ms);
}

// The start's drawing (the screen cleared, then the main menu) goes out as one picture, and at once:
// after slow file work, once the program has caught up; after quick file work, where the cleared
// screen is reached with the clocks still agreeing, the cleared screen alone is no picture that would
// hold the menu a frame interval.
struct StartCase {
  const char* Name;
  int64_t FilesBeforeNs;  // the start's file work before the screen is cleared
  int64_t FilesAfterNs;   // and between the cleared screen and the main menu
  int64_t ShownByNs;      // the picture is out by then
  bool LooksAtInput;      // a look at input (no wait) right after the cleared screen, while it lags
};
const StartCase StartCases[] = {
    {"SlowFileWork", 30 * Ms, 10 * Ms, 42 * Ms, true},
    {"QuickFileWork", 0, 1 * Ms, 4 * Ms, false},
};
void PrintTo(const StartCase& c, std::ostream* out) { *out << c.Name; }

class PacingStart : public PacingTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(PacingStart, TheStartsDrawingGoesOutAsOnePictureAtOnce) {
  const StartCase& start = GetParam();
  clock.now += start.FilesBeforeNs;
  ChangeScreen();  // the screen cleared
  Query();         // the random seed from the clock
  if (start.LooksAtInput) LookAtInput();  // the keyboard's buffer emptied: a look, no wait
  clock.now += start.FilesAfterNs;
  ChangeScreen();  // the main menu drawn
  while (host.pictures.empty() && EmulatedNs() < 200 * Ms) {
    Query();
    LookAtInput();
  }
  ASSERT_EQ(host.pictures.size(), 1u);
  EXPECT_LE(host.pictures[0], start.ShownByNs) << "no frame interval after a picture of the cleared screen";
  EXPECT_FALSE(host.changed) << "the main menu is in the first picture";
}
INSTANTIATE_TEST_SUITE_P(Table, PacingStart, ::testing::ValuesIn(StartCases), test::CaseName<StartCase>);

// Hold-ups of the program: each is a pause, so the two game ticks after it last their 100 ms on the
// wall clock (and the hold-up besides where it came inside them), not a race through the time lost.
struct HoldUpCase {
  const char* What;
  int64_t HoldNs;
  enum { HostHeld, StoppedInSleep, SlowQuery } How;
};
void PrintTo(const HoldUpCase& c, std::ostream* out) { *out << c.What; }
std::string HoldUpName(const HoldUpCase& c) {
  switch (c.How) {
    case HoldUpCase::HostHeld: return "TerminalTooSmall";
    case HoldUpCase::StoppedInSleep: return "Suspended";
    case HoldUpCase::SlowQuery: return "Overloaded";
  }
  return "Unknown";
}

class PacingHoldUps : public PacingTest, public ::testing::WithParamInterface<HoldUpCase> {};

TEST_P(PacingHoldUps, AreAPauseOfTheEmulatedPcWithoutARaceAfterwards) {
  const HoldUpCase& c = GetParam();
  Tick(50);
  Tick(50);
  int64_t from = WallNs();
  int64_t expected = 100 * Ms;
  switch (c.How) {
    case HoldUpCase::HostHeld:  // a terminal too small, a suspend the host saw
      clock.now += c.HoldNs;
      pacing.HeldUp(EmulatedNs());
      from = WallNs();
      break;
    case HoldUpCase::StoppedInSleep:  // SIGSTOP and SIGCONT while the process slept
      host.stopDuringSleepNs = c.HoldNs;
      expected += c.HoldNs;
      break;
    case HoldUpCase::SlowQuery:  // an overloaded machine took this long for one query
      Query(c.HoldNs);
      from = WallNs();
      break;
  }
  Tick(50);
  Tick(50);
  EXPECT_NEAR(static_cast<double>(WallNs() - from), static_cast<double>(expected), 1.5 * Ms);
  EXPECT_LE(std::abs(LagNs()), Pacing::SyncToleranceNs);
  EXPECT_NEAR(static_cast<double>(pacing.PausedNs()), static_cast<double>(c.HoldNs),
              static_cast<double>(Pacing::BehindLimitNs));
}

const HoldUpCase HoldUps[] = {
    {"too small a terminal for five seconds", 5'000 * Ms, HoldUpCase::HostHeld},
    {"a suspend of a minute", 60'000 * Ms, HoldUpCase::StoppedInSleep},
    {"an overload of 200 ms", 200 * Ms, HoldUpCase::SlowQuery},
};

INSTANTIATE_TEST_SUITE_P(Table, PacingHoldUps, ::testing::ValuesIn(HoldUps),
                         [](const auto& param) { return HoldUpName(param.param); });

TEST_F(PacingTest, AShortLagIsCaughtUpByRunningWithoutSleep) {
  Tick(50);
  Tick(50);
  Query(30 * Ms);  // the machine was busy elsewhere for 30 ms
  size_t sleepsBefore = host.sleeps.size();
  int64_t from = WallNs();
  WaitUnits(25);  // the program runs these 25 ms at once to catch up
  EXPECT_EQ(host.sleeps.size(), sleepsBefore);
  EXPECT_EQ(pacing.PausedNs(), 0);
  Tick(50);
  EXPECT_NEAR(static_cast<double>(WallNs() - from), 45.0 * Ms, 1.5 * Ms);
  EXPECT_LE(std::abs(LagNs()), Pacing::SyncToleranceNs);
}

TEST_F(PacingTest, AMachineTooSlowToKeepUpNeverSleepsYetStillLooksAtInput) {
  // A game tick's loop: a key test every 30 queries, each query taking twice its emulated time.
  for (int i = 0; i < 5'000; ++i) {
    Query(200'000);
    if (i % 30 == 0) LookAtInput();
  }
  EXPECT_TRUE(host.sleeps.empty());
  // 454 emulated milliseconds: input is looked at every few of them, as when the program keeps step.
  EXPECT_GT(host.looks, 100);
  // The emulated PC went on at its own rate; the wall time beyond was a pause.
  EXPECT_GT(pacing.PausedNs(), 400 * Ms);
  EXPECT_LE(LagNs(), Pacing::BehindLimitNs + 5 * Ms);
}

// A program that waits for a key before its first picture has begun all the same: whatever the host
// comes to show meanwhile (a blink, a window exposed or resized) goes out at once, not a frame
// interval after each look.
TEST_F(PacingTest, AKeyWaitBeforeAnyPictureLetsTheHostShowOneAtOnce) {
  host.pacing = &pacing;
  host.keyAtNs = 3'000 * Ms;
  pacing.WaitForKey(EmulatedNs(), [this] { return host.keyTyped; });
  EXPECT_TRUE(host.pictures.empty()) << "nothing to show";
  ASSERT_FALSE(host.picturesFreeFrom.empty());
  EXPECT_LE(host.picturesFreeFrom.front(), 0);
}

TEST_F(PacingTest, ABlockingKeyWaitIsAPause) {
  Tick(50);
  ChangeScreen();
  host.keyAtNs = WallNs() + 3'000 * Ms;
  pacing.WaitForKey(EmulatedNs(), [this] { return host.keyTyped; });
  EXPECT_FALSE(host.pictures.empty());
  EXPECT_FALSE(host.changed) << "the change before the wait is shown";
  int64_t from = WallNs();
  Tick(50);
  EXPECT_NEAR(static_cast<double>(WallNs() - from), 50.0 * Ms, 1.5 * Ms);
}

}  // namespace
}  // namespace zz
