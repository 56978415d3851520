// The live core of every host that plays in real time: the emulated PC paced by the wall clock, the
// pointer's reports on their way to the mouse driver, waiting for a key, and the screen's timeline,
// around one front end (the terminal, the window, the page) that waits for input and shows pictures.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "hosts/live/front_end.h"
#include "hosts/live/screen_timeline.h"
#include "hosts/pacing/pacing.h"
#include "hosts/pacing/tap_hold.h"
#include "hosts/pacing/wall_clock.h"
#include "platform/host.h"

namespace zz {

class Machine;

// The emulated PC on a front end, paced by the wall clock (see Pacing). Input is read while the
// process sleeps, so a key wakes it at once; it is handed to the emulated PC once the wait is over.
// An ending the front end reports (a signal, the display gone) ends the program by throwing
// ProgramExit with its status.
class LiveHost : public Host, private PacedHost, private LiveClock {
 public:
  // With a `speed` above 1 the emulated PC runs that many times as fast as the wall clock (a replay
  // shown faster).
  explicit LiveHost(std::unique_ptr<FrontEnd> front, int speed = 1);
  ~LiveHost() override;

  // The session is over: with `machine` (the program ran), its last moment is let come at its time
  // (it may have run ahead of the wall clock) and its last picture shown, with `message` (a runtime
  // error) as the front end shows one; then the display is given back. Safe to call more than once.
  void End(Machine* machine, std::string_view message);
  // Whether the display outlives the program, so that whatever it leaves is written on it.
  bool KeepsScreen() const { return front_->ExitMessageShows() == ExitMessage::KeptOnScreen; }

  void Attach(Machine& machine) override;
  void AfterClockQuery(Machine& machine) override;
  void BeforeInput(Machine& machine) override;
  void WaitForKey(Machine& machine) override;
  void WatchKeys(KeyWatcher* watcher) override { watcher_ = watcher; }
  void ShowNote(std::string_view note) override;
  int64_t StartTimeOfDayNs() const override { return startTimeOfDayNs_; }
  bool HasMouseDriver() const override { return front_->HasMouse(); }

  // How long the core looks for a key or a click while a message waits to be read.
  static constexpr int64_t ExitMessageLookNs = 100'000'000;

 private:
  // What the pacing asks of the host.
  void Wait(int64_t untilNs, bool blocked) override;
  bool PictureDue(int64_t atNs) const override;
  void Present(int64_t nowNs) override;
  int64_t NextEventNs() const override;
  bool InputForProgram() const override;
  // The time the front end waits by.
  int64_t NowNs() const override { return pacing_.NowNs(); }
  int64_t RealNs(int64_t ns) const override { return clock_.RealNs(ns); }

  // Hands what came to the emulated PC (or to whoever watches), after the wait that brought it.
  void Apply(Inputs inputs);
  // While nobody can see the game, it stands still; returns whether it had to.
  bool HoldWhileHidden();
  void ReleaseMouse();
  ShownOverlay CurrentOverlay() const;
  int64_t NextPictureNs(bool blocked) const;
  void ShowMessage(Machine& machine, std::string_view message);

  std::unique_ptr<FrontEnd> front_;
  SpedUpClock clock_;
  Pacing pacing_;
  ScreenTimeline timeline_;
  MouseQueue mouse_;  // the front end's reports, on their way to the driver
  Machine* machine_ = nullptr;
  KeyWatcher* watcher_ = nullptr;
  bool waitingForKey_ = false;  // the program is blocked in a key read
  bool watchedKey_ = false;     // a key went to the watcher since the key wait began
  bool ended_ = false;          // the front end ended the program (a signal, the display gone)
  int64_t startTimeOfDayNs_ = 0;
};

}  // namespace zz
