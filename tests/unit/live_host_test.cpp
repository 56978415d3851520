// The live core between the Host calls and a front end: every reason for a picture is shown in time,
// what came during a wait is applied once it is over (a stop once, the watcher's keys its own), the
// program stands still while nobody can see it, and a session's end shows its last picture.
#include <gtest/gtest.h>

#include <time.h>

#include <algorithm>
#include <deque>
#include <fstream>
#include <iterator>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "hosts/live/live_host.h"
#include "hosts/live/screen_timeline.h"
#include "platform/key_buffer.h"
#include "platform/machine.h"
#include "platform/program_exit.h"
#include "programs/live_session.h"
#include "programs/recorded_play.h"
#include "support/temp_dir.h"

namespace zz {
namespace {

constexpr int64_t Ms = 1'000'000;

// ---- The timeline alone -------------------------------------------------------------------------

struct TimelineCase {
  const char* Name;
  PictureMotion Motion;  // of the picture shown at ShownAtNs
  bool Blocked;          // the program waits for a key
  std::function<void(ScreenTimeline&, VideoMemory&, ShownOverlay&)> Then;  // what happens next
  int64_t Expected;      // when the next picture is wanted; -1 for none
};
void PrintTo(const TimelineCase& c, std::ostream* out) { *out << c.Name; }

constexpr int64_t ShownAtNs = 1'000 * Ms;
constexpr int64_t NextFrameNs = ShownAtNs + 17 * Ms;
constexpr int64_t NextBlinkNs = (ShownAtNs / ScreenTimeline::BlinkHalfPeriodNs + 1) * ScreenTimeline::BlinkHalfPeriodNs;
constexpr int64_t NextCursorNs =
    (ShownAtNs / ScreenTimeline::CursorHalfPeriodNs + 1) * ScreenTimeline::CursorHalfPeriodNs;

void Nothing(ScreenTimeline&, VideoMemory&, ShownOverlay&) {}
void Whole(ScreenTimeline& timeline, VideoMemory&, ShownOverlay&) { timeline.WantWhole(); }
void PointerMoved(ScreenTimeline&, VideoMemory&, ShownOverlay& overlay) { overlay.PointerCell = 81; }
void Written(ScreenTimeline&, VideoMemory& video, ShownOverlay&) { video.Store(5, 5, 'A', 0x07); }

class TimelineReasons : public ::testing::TestWithParam<TimelineCase> {};

TEST_P(TimelineReasons, WantTheNextPictureWhenItChanges) {
  const TimelineCase& c = GetParam();
  ScreenTimeline timeline;
  VideoMemory video;
  ShownOverlay overlay;
  EXPECT_TRUE(timeline.WholeWanted()) << "the first picture is whole";
  const ShownPicture first = timeline.PictureAt(ShownAtNs, video, overlay);
  EXPECT_TRUE(first.Whole);
  timeline.Shown(first, ShownAtNs, c.Motion);
  EXPECT_FALSE(timeline.Due(ShownAtNs, video, overlay)) << "nothing new yet";
  c.Then(timeline, video, overlay);
  const int64_t next = timeline.NextPictureNs(c.Blocked, video, overlay, NextFrameNs);
  EXPECT_EQ(next, c.Expected);
  if (next >= 0) {
    EXPECT_TRUE(timeline.Due(next, video, overlay)) << "a picture at that time would differ";
    const ShownPicture picture = timeline.PictureAt(next, video, overlay);
    timeline.Shown(picture, next, {});
    EXPECT_FALSE(timeline.Due(next, video, overlay)) << "shown, it is no longer wanted";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TimelineReasons,
    ::testing::Values(
        TimelineCase{"StillScreen", {}, false, Nothing, -1},
        TimelineCase{"StillScreenWaitingForAKey", {}, true, Nothing, -1},
        TimelineCase{"Blink", {.Blinks = true}, false, Nothing, NextBlinkNs},
        TimelineCase{"Cursor", {.CursorBlinks = true}, false, Nothing, NextCursorNs},
        TimelineCase{"ExposedResizedOrFullScreen", {}, false, Whole, NextFrameNs},
        TimelineCase{"WholeWhileWaitingForAKey", {}, true, Whole, NextFrameNs},
        TimelineCase{"PointerMoved", {}, false, PointerMoved, NextFrameNs},
        // Ahead of the wall clock, the program's own changes wait for their time; waiting for a
        // key, it is at its time.
        TimelineCase{"WrittenWhileAhead", {}, false, Written, -1},
        TimelineCase{"WrittenWhileWaitingForAKey", {}, true, Written, NextFrameNs}),
    [](const auto& param) { return std::string(param.param.Name); });

TEST(TimelinePhases, BlinkAndCursorPhasesFollowTheVgaFrames) {
  ScreenTimeline timeline;
  VideoMemory video;
  const ShownOverlay overlay;
  const int64_t blink = ScreenTimeline::BlinkHalfPeriodNs;
  const int64_t cursor = ScreenTimeline::CursorHalfPeriodNs;
  EXPECT_TRUE(timeline.PictureAt(blink - 1, video, overlay).BlinkOn);
  EXPECT_FALSE(timeline.PictureAt(blink, video, overlay).BlinkOn);
  EXPECT_TRUE(timeline.PictureAt(2 * blink, video, overlay).BlinkOn);
  EXPECT_FALSE(timeline.PictureAt(3 * blink, video, overlay).BlinkOn);
  EXPECT_TRUE(timeline.PictureAt(cursor - 1, video, overlay).CursorOn);
  EXPECT_FALSE(timeline.PictureAt(cursor, video, overlay).CursorOn);
  EXPECT_TRUE(timeline.PictureAt(2 * cursor, video, overlay).CursorOn);
  EXPECT_FALSE(timeline.PictureAt(3 * cursor, video, overlay).CursorOn);
  // Shown just before the phase turns, the next picture is wanted exactly when it does.
  timeline.Shown(timeline.PictureAt(blink - 1, video, overlay), blink - 1, {.Blinks = true});
  EXPECT_EQ(timeline.NextChangeNs(), blink);
  EXPECT_FALSE(timeline.Due(blink - 1, video, overlay));
  EXPECT_TRUE(timeline.Due(blink, video, overlay));
}

// ---- The core around a scripted front end ---------------------------------------------------------

// One wait of the front end: what it returns, and whether the player can see the game afterwards.
struct Step {
  Inputs Came;
  bool Visible = true;
};

// A front end that returns its script, one step a wait, after sleeping to the wait's deadline. Once
// the script is done, a wait without a deadline ends with the key '!' rather than forever.
class ScriptedFront : public FrontEnd {
 public:
  static constexpr char Fallback = '!';

  Inputs Wait(int64_t untilNs, const LiveClock& clock) override {
    if (untilNs >= 0) {
      const int64_t ns = std::min<int64_t>(clock.RealNs(std::max<int64_t>(untilNs - clock.NowNs(), 0)), 50 * Ms);
      timespec pause{0, static_cast<long>(ns)};
      nanosleep(&pause, nullptr);
    }
    Inputs came;
    if (!script.empty()) {
      came = script.front().Came;
      visible = script.front().Visible;
      script.pop_front();
      events.push_back("came");
    } else if (untilNs < 0) {
      came.Keys.push_back({Fallback, 0});
      events.push_back("fallback key");
    }
    return came;
  }
  bool CanShow() const override { return visible; }
  PictureMotion Show(const ShownPicture& picture) override {
    shownVideo = picture.Video;
    shownChanges = picture.Video->ChangeCount();
    events.push_back(picture.Whole ? "whole picture" : "picture");
    return {};
  }
  void Suspend() override { events.push_back("suspend"); }
  void Close() override {
    events.push_back("close");
    closedWithLastPictureShown = shownVideo != nullptr && shownVideo->ChangeCount() == shownChanges;
    if (closedShowing != nullptr) *closedShowing = closedWithLastPictureShown;
  }
  bool HasMouse() const override { return true; }
  ExitMessage ExitMessageShows() const override { return ExitMessage::Printed; }

  std::deque<Step> script;
  bool visible = true;
  std::vector<std::string> events;
  const VideoMemory* shownVideo = nullptr;
  uint64_t shownChanges = 0;
  bool closedWithLastPictureShown = false;
  bool* closedShowing = nullptr;  // told the same, for a test that outlives the front end
};

class LiveCore : public ::testing::Test {
 protected:
  LiveCore() : front_(new ScriptedFront), host_(std::unique_ptr<FrontEnd>(front_)) {}

  // The events from the first `what` on.
  std::vector<std::string> EventsFrom(const std::string& what) const {
    auto at = std::find(front_->events.begin(), front_->events.end(), what);
    return {at, front_->events.end()};
  }
  size_t Count(const std::string& what) const {
    return static_cast<size_t>(std::count(front_->events.begin(), front_->events.end(), what));
  }

  ScriptedFront* front_;  // owned by host_
  LiveHost host_;
};

Inputs WholeWanted() {
  Inputs came;
  came.Whole = true;
  return came;
}

// A window exposed, resized or switched to full screen while the program waits for a key gets its
// whole picture then, not once a key comes.
TEST_F(LiveCore, AWholePictureWantedWhileWaitingForAKeyIsShownWithoutAKey) {
  Machine machine(host_);
  EXPECT_EQ(machine.ReadKeystroke().Ascii, ScriptedFront::Fallback);  // the first picture shown
  // The first step goes to a look before the key wait, if the program takes one.
  front_->script = {{Inputs{}}, {WholeWanted()}};
  EXPECT_EQ(machine.ReadKeystroke().Ascii, ScriptedFront::Fallback);
  const std::vector<std::string> after = EventsFrom("came");
  EXPECT_EQ(std::vector<std::string>(after.end() - 3, after.end()),
            (std::vector<std::string>{"came", "whole picture", "fallback key"}));
}

// Suspended and continued, the program stood still and the terminal's picture is unknown: it is
// drawn whole, at once.
TEST_F(LiveCore, ASuspendIsTakenOnceAndThePictureDrawnWholeAfterIt) {
  Machine machine(host_);
  Inputs stop;
  stop.Suspend = true;
  stop.Keys.push_back({'a', 30});
  EXPECT_EQ(machine.ReadKeystroke().Ascii, ScriptedFront::Fallback);  // the first picture shown
  front_->script = {{Inputs{}}, {stop}};
  EXPECT_EQ(machine.ReadKeystroke().Ascii, 'a');
  EXPECT_EQ(machine.ReadKeystroke().Ascii, ScriptedFront::Fallback);
  EXPECT_EQ(Count("suspend"), 1u);
  const std::vector<std::string> after = EventsFrom("suspend");
  EXPECT_EQ(std::vector<std::string>(after.begin(), after.begin() + 2), (std::vector<std::string>{"suspend", "whole picture"}));
}

// While nobody can see the game (a terminal too small) it stands still: keys go nowhere, a stop
// is taken once like any other, and once it can be seen the picture comes whole.
TEST_F(LiveCore, WhileHiddenTheProgramStandsStillAndAStopIsTakenOnce) {
  front_->visible = false;
  Inputs stop;
  stop.Suspend = true;
  front_->script = {{stop, false}, {Inputs{}, false}, {WholeWanted(), true}};
  Machine machine(host_);  // attached, it waits until the game can be seen
  EXPECT_TRUE(front_->script.empty());
  EXPECT_EQ(Count("suspend"), 1u);
  EXPECT_EQ(Count("picture") + Count("whole picture"), 0u) << "nothing is shown while hidden";
  EXPECT_EQ(machine.ReadKeystroke().Ascii, ScriptedFront::Fallback);
  EXPECT_EQ(EventsFrom("whole picture").front(), "whole picture");
}

// A replay's viewer types its own keys: they never enter the emulated PC's buffer, which the
// recorded player may keep full, and a wait for a key ends with one of them.
TEST_F(LiveCore, AWatchersKeysAreItsOwnEvenWithTheBufferFull) {
  struct Watcher : KeyWatcher {
    void Typed(Machine&, const Keystroke& key) override { typed.push_back(key.Ascii); }
    std::string typed;
  } watcher;
  Machine machine(host_);
  for (int i = 0; i < KeyBuffer::Capacity; ++i) machine.Keys().Push({'1', 2});
  host_.WatchKeys(&watcher);
  Inputs space;
  space.Keys.push_back({' ', 57});
  Inputs pointer;
  pointer.Pointer.push_back({1, 10, 10});
  front_->script = {{space}, {pointer}};
  KeyBuffer held = machine.Keys();
  machine.Keys().Clear();
  host_.WaitForKey(machine);
  host_.WaitForKey(machine);
  EXPECT_EQ(watcher.typed, " !");
  EXPECT_TRUE(machine.Keys().Empty());
  machine.Keys() = held;
  EXPECT_EQ(machine.Keys().Count(), KeyBuffer::Capacity);
  EXPECT_EQ(machine.Mouse().Buttons(), 0) << "the watcher's pointer reached the program";
}

// An ending the front end reports ends the program with its status, and the end then shows nothing
// more: the display is given back at once.
TEST_F(LiveCore, AnEndingEndsTheProgramAndTheDisplayIsGivenBackAtOnce) {
  Machine machine(host_);
  Inputs ending;
  ending.Ending = 143;
  front_->script = {{ending}};
  try {
    machine.ReadKeystroke();
    FAIL() << "the program went on";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.Code, 143);
  }
  machine.ShownVideo().Store(1, 1, 'Z', 0x07);
  const size_t pictures = Count("picture") + Count("whole picture");
  host_.End(&machine, "");
  EXPECT_EQ(Count("picture") + Count("whole picture"), pictures);
  EXPECT_EQ(front_->events.back(), "close");
}

// However a session ends by itself, its last picture reaches the display before it is given back.
TEST_F(LiveCore, TheEndShowsTheLastPictureBeforeTheDisplayIsGivenBack) {
  Machine machine(host_);
  front_->script = {{Inputs{}}};
  machine.ReadKeystroke();
  machine.ShownVideo().Store(1, 1, 'Z', 0x07);  // written after the last picture
  host_.End(&machine, "");
  EXPECT_EQ(front_->events.back(), "close");
  EXPECT_TRUE(front_->closedWithLastPictureShown);
}

// A replay the viewer stops while the screen has changed since the last picture (the program ran
// ahead of the wall clock, and its picture waits for its time) shows that change before it gives the
// display back: where the display stays, the replay's last moment is what stays there.
TEST(ReplayEnd, AReplayStoppedEarlyShowsItsLastPictureBeforeTheDisplayIsGivenBack) {
  test::ScopedTempDir dir;
  // The viewer's Esc comes in the first wait that finds the screen changed and not yet shown.
  class StoppedWhileBehind : public ScriptedFront {
   public:
    Inputs Wait(int64_t untilNs, const LiveClock& clock) override {
      if (shownVideo == nullptr || shownVideo->ChangeCount() == shownChanges) return ScriptedFront::Wait(untilNs, clock);
      Inputs esc;
      esc.Keys.push_back({27, 1});
      return esc;
    }
  };
  std::optional<bool> closedShowing;
  const ReplayEnd end = Replay(std::string(ZZ_GOLDEN_DIR) + "/one_player_two_levels.zzrec",
                               FileLocations{ZZ_LEVEL_DIR, dir.Path()}, [&] {
                                 auto front = std::make_unique<StoppedWhileBehind>();
                                 closedShowing = false;
                                 front->closedShowing = &*closedShowing;
                                 return std::make_unique<LiveHost>(std::move(front), 10);
                               });
  EXPECT_EQ(end.Text, "Wiedergabe abgebrochen.");
  EXPECT_EQ(closedShowing, std::optional<bool>(true)) << "the display was given back before the last picture";
}

// A session that cannot be opened, or that breaks off (the memory running out in the middle, the
// display lost), ends with status 1 and what went wrong in the player's words, the display given back
// first: the live game and the replay alike.
TEST(SessionFailure, IsSaidInGermanWithStatusOneAndTheDisplayGivenBack) {
  struct Case {
    const char* What;
    bool WhileOpening;
    std::function<void()> Fail;
    const char* Failure;
  };
  const Case cases[] = {
      {"no memory for the display", true, [] { throw std::bad_alloc(); }, "Nicht genug Arbeitsspeicher."},
      {"no display", true, [] { throw std::runtime_error("Kein Bildschirm."); }, "Kein Bildschirm."},
      {"the memory running out", false, [] { throw std::bad_alloc(); }, "Nicht genug Arbeitsspeicher."},
      {"the display lost", false, [] { throw std::runtime_error("Bildschirm weg."); }, "Bildschirm weg."},
  };
  // Fails in its first wait, once the program runs, and notes that it was closed.
  class FailingFront : public ScriptedFront {
   public:
    FailingFront(std::function<void()> fail, bool& closed) : fail_(std::move(fail)), closed_(closed) {}
    Inputs Wait(int64_t, const LiveClock&) override {
      fail_();
      return {};
    }
    void Close() override { closed_ = true; }

   private:
    std::function<void()> fail_;
    bool& closed_;
  };
  test::ScopedTempDir dir;
  const FileLocations files{ZZ_LEVEL_DIR, dir.Path()};
  const FileLocations before = CurrentFileLocations();
  UseFileLocations(files);
  for (const Case& c : cases) {
    for (bool replay : {false, true}) {
      SCOPED_TRACE(std::string(c.What) + (replay ? " in a replay" : " in a game"));
      bool closed = false;
      const OpenLiveHost open = [&] {
        if (c.WhileOpening) c.Fail();
        return std::make_unique<LiveHost>(std::make_unique<FailingFront>(c.Fail, closed), 10);
      };
      if (replay) {
        const ReplayEnd end = Replay(std::string(ZZ_GOLDEN_DIR) + "/one_player_two_levels.zzrec", files, open);
        EXPECT_EQ(end.Status, 1);
        EXPECT_EQ(end.Text, c.Failure);
      } else {
        const SessionEnd end = PlayLive(open, nullptr, files, DelaySource::ClockRate);
        EXPECT_EQ(end.Status, 1);
        EXPECT_EQ(end.Failure, c.Failure);
      }
      EXPECT_EQ(closed, !c.WhileOpening);
    }
  }
  // A recording refused opens no display at all.
  const ReplayEnd refused = Replay("fehlt.zzrec", files, [] { return std::unique_ptr<LiveHost>(); });
  EXPECT_EQ(refused.Status, 1);
  EXPECT_EQ(refused.Text, "Die Aufnahme fehlt.zzrec lässt sich nicht lesen.");
  UseFileLocations(before);
}

}  // namespace
}  // namespace zz
