// Keeps the emulated PC's time in step with the wall clock: when a host sleeps, when it looks at
// input and when it shows a picture, for every host that plays in real time.
#pragma once

#include <cstdint>
#include <functional>

#include "hosts/pacing/wall_clock.h"

namespace zz {

// What a paced host does when the pacing says so. Times are wall times as Pacing::NowNs counts them.
class PacedHost {
 public:
  virtual ~PacedHost() = default;
  // One wait for input or a signal until `untilNs` at most (only a look when it has passed, no limit
  // for -1); whatever came is taken in. `blocked`: the program waits for a key meanwhile, so its own
  // changes of the screen are shown as they come.
  virtual void Wait(int64_t untilNs, bool blocked) = 0;
  // Whether a picture shown at `atNs` would differ from the one on screen.
  virtual bool PictureDue(int64_t atNs) const = 0;
  // Shows the picture as it stands at `nowNs`.
  virtual void Present(int64_t nowNs) = 0;
  // The earliest time the host needs a look whatever the program does (a key sequence to settle,
  // a blink phase, a mouse release to hand on); -1 for none.
  virtual int64_t NextEventNs() const = 0;
  // Whether the program has input to act on: a key in its buffer, a mouse button down.
  virtual bool InputForProgram() const = 0;
};

// The program is a set of busy loops. It may run ahead of the wall clock while it only counts clock
// queries; whenever it is about to look at input, or a changed screen is to be shown, it is made to
// wait, asleep, until the two clocks agree. Input is read while it sleeps, so a key wakes it at once.
// A loop that polls input alone, without the clock, sleeps until input comes, as a key wait does.
//
// Emulated time never jumps. Whatever holds the program up (a terminal too small to play in, a
// suspend, a blocked key read, an overloaded machine) is a pause of the emulated PC: the wall time it
// took is counted as paused, and the emulated PC goes on from where it stood.
class Pacing {
 public:
  // How far a stretch of pure clock queries may run ahead of the wall clock before it sleeps: the
  // longest game tick (99 ms at speed 100) is one sleep.
  static constexpr int64_t RunAheadNs = 250'000'000;
  // How closely the clocks agree when input is looked at or a picture shown.
  static constexpr int64_t SyncToleranceNs = 1'000'000;
  // A program that looks at input again and again without pause (a menu waiting for a choice) is
  // kept within this instead, on either side: each sleep then lets it run twice as long, a step of
  // the menu's ticker, and each wake-up of the process costs more than the whole loop. Such a sleep
  // ends at the first input; with a key or a click, the time the program ran ahead is given up, so
  // that what it does with it is shown at once.
  static constexpr int64_t PollingToleranceNs = 50'000'000;
  // Input looks at most this far apart poll: a run of polls without a clock query is a millisecond.
  static constexpr int64_t PollingGapNs = 1'000'000;
  // A polling loop that has neither queried the clock nor changed the screen for this long cannot
  // tell time passing: it waits for input as a key wait does, asleep, and the wait is a pause.
  static constexpr int64_t IdlePollingNs = 10'000'000;
  // A program further behind than this was held up: the time is a pause, not a lag to race through.
  static constexpr int64_t BehindLimitNs = 50'000'000;
  // Pictures are shown at most this often.
  static constexpr int64_t FrameIntervalNs = 1'000'000'000 / 60;
  // How often input is looked for while the program runs without sleeping.
  static constexpr int64_t PollIntervalNs = 1'000'000;
  // How many looks at input may pass without reading the wall clock.
  static constexpr int QuickInputLooks = 64;

  // Time starts now, with the emulated PC switched on.
  Pacing(const WallClock& clock, PacedHost& host);

  // Wall nanoseconds since the emulated PC was switched on.
  int64_t NowNs() const { return clock_.NowNs() - originNs_; }
  // When the emulated moment `emulatedNs` is due on the wall clock.
  int64_t WallOf(int64_t emulatedNs) const { return emulatedNs + pausedNs_; }
  int64_t PausedNs() const { return pausedNs_; }

  // The program has queried the clock; `videoChanges` counts the changes of the video memory so far.
  void AfterClockQuery(int64_t emulatedNs, uint64_t videoChanges) {
    // The hot path of every busy loop: nothing to do until the program may have run too far ahead
    // or has changed the screen.
    lastClockQueryNs_ = emulatedNs;
    if (emulatedNs < nextServiceNs_ && videoChanges == noticedChanges_) return;
    Look(emulatedNs, videoChanges, false);
  }
  // The program is about to look at the keyboard or the mouse.
  void BeforeInput(int64_t emulatedNs, uint64_t videoChanges);
  // The program waits for a key and `keyArrived` says when one is there; the wait is a pause.
  void WaitForKey(int64_t emulatedNs, const std::function<bool()>& keyArrived);
  // The host held the program up until now (a terminal too small, a suspend): a pause.
  void HeldUp(int64_t emulatedNs);

  // Shows the picture now and starts the next frame interval.
  void Show(int64_t nowNs);
  // No picture before this. What the program draws as it starts (a cleared screen, then its first
  // screen) is held until it has drawn it and caught up with the wall clock, and goes out as one
  // picture then.
  int64_t NextFrameNs() const { return started_ ? nextFrameNs_ : NowNs() + FrameIntervalNs; }

 private:
  void Look(int64_t emulatedNs, uint64_t videoChanges, bool input);
  bool Idle(int64_t emulatedNs, int64_t nowNs) const;
  // Sleeps until `untilNs`; a polling loop only until input comes.
  void Sleep(int64_t emulatedNs, int64_t untilNs, bool polling);
  // A loop polling input alone waits for some, asleep: the time is a pause.
  void WaitIdle(int64_t emulatedNs);
  void TakeUpInput(int64_t emulatedNs);
  void Wait(int64_t untilNs, bool blocked);
  void PlanNextService(int64_t nowNs, uint64_t videoChanges);

  const WallClock& clock_;
  PacedHost& host_;
  int64_t originNs_;
  int64_t pausedNs_ = 0;           // wall time the emulated PC stood still
  int64_t nextServiceNs_ = 0;      // emulated time at which a clock query must look at the wall clock
  int64_t nextInputServiceNs_ = 0; // the same for a look at input
  int quickInputLooks_ = 0;        // looks at input since the wall clock was last read
  uint64_t noticedChanges_ = 0;    // video change count the last look saw
  int64_t lastWaitNs_ = -1'000'000'000;        // wall time of the last look for input
  int64_t lastInputLookNs_ = -1'000'000'000;   // emulated time of the program's last look at input
  int64_t lastClockQueryNs_ = 0;   // emulated time of the program's last clock query
  int64_t lastChangeNs_ = 0;       // emulated time a look last saw the screen changed
  int64_t nextFrameNs_ = 0;        // no picture before this
  bool started_ = false;           // the program has drawn its start and caught up, or a picture was shown
};

}  // namespace zz
