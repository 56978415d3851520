// The host for players: the emulated PC in a real terminal, its clock paced by the wall clock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "hosts/terminal/key_decoder.h"
#include "hosts/terminal/screen_renderer.h"
#include "hosts/terminal/terminal_session.h"
#include "platform/host.h"

namespace zz {

class Machine;

// Keeps the emulated time in step with the wall clock. The program is a set of busy loops; the host
// lets them run ahead of the wall clock while they only count clock queries, and makes them wait,
// asleep, whenever they are about to look at input or a changed screen is to be shown, until the two
// clocks agree. Input is read while the process sleeps, so it wakes at once for a key.
//
// Ctrl+C, SIGINT, SIGTERM, SIGHUP and a lost terminal end the program by throwing ProgramExit with
// the exit status of the signal (130, 143, 129); the terminal is given back before anything is printed.
class TerminalHost : public Host {
 public:
  // How far a stretch of pure clock queries may run ahead of the wall clock before it sleeps.
  static constexpr int64_t RunAheadNs = 50'000'000;
  // How closely the clocks agree when input is looked at or a picture shown.
  static constexpr int64_t SyncToleranceNs = 1'000'000;
  // A program that looks at input again and again without pause (a menu waiting for a choice) is
  // kept within this instead: a few milliseconds are nothing to a player there, and each wake-up
  // of the process costs more than the whole loop.
  static constexpr int64_t PollingToleranceNs = 10'000'000;
  static constexpr int64_t PollingGapNs = 1'000'000;  // input looks closer together than this poll
  // A program further behind than this (it was kept waiting) has its clock moved on, not raced.
  static constexpr int64_t BehindLimitNs = 50'000'000;
  // Pictures are shown at most this often.
  static constexpr int64_t FrameIntervalNs = 1'000'000'000 / 60;
  // A button is seen down for at least this long, however short the click.
  static constexpr int64_t ShortestPressNs = 20'000'000;
  static constexpr size_t MouseQueueLimit = 64;
  // The VGA blinks characters every 16 frames of its 70 Hz picture.
  static constexpr int64_t BlinkHalfPeriodNs = 16 * 1'000'000'000LL * 1000 / 70086;

  TerminalHost();  // takes over the terminal; throws NoTerminal
  ~TerminalHost() override;

  // Gives the terminal back; afterwards the program may print. Safe to call more than once.
  void Restore() { session_.Restore(); }
  // The program has come to its end by itself (or by a runtime error): it may have run ahead of the
  // wall clock, so its last moment is let come at its time, and then the terminal is given back.
  void Finish(Machine& machine);

  void Attach(Machine& machine) override;
  void AfterClockQuery(Machine& machine) override;
  void BeforeInput(Machine& machine) override;
  void WaitForKey(Machine& machine) override;
  int64_t StartTimeOfDayNs() const override { return startTimeOfDayNs_; }
  bool HasMouseDriver() const override { return session_.MouseReporting(); }

 private:
  // What was last shown besides the video memory.
  struct Overlay {
    int PointerCell = -1;
    bool CursorVisible = false;
    int CursorColumn = 0;
    int CursorRow = 0;
    bool operator==(const Overlay&) const = default;
  };

  int64_t WallNs() const;  // nanoseconds since the emulated PC was switched on
  void Pace(Machine& machine, bool input);
  void SleepUntil(Machine& machine, int64_t wallNs);
  // One wait for input, a signal or the next timed event, at most until `deadlineNs` (-1: no limit).
  void Wait(Machine& machine, int64_t deadlineNs, bool showChanges);
  void ReadInput(Machine& machine, int64_t nowNs);
  void Deliver(Machine& machine, const std::vector<TerminalInput>& inputs);
  void ReleaseMouse(Machine& machine);  // hands queued mouse reports to the driver
  void HandleSignals(Machine& machine);
  void Resized(Machine& machine);
  void WaitUntilLargeEnough(Machine& machine);
  [[noreturn]] void LoseTerminal();
  [[noreturn]] void EndBySignal(int signal);

  Overlay OverlayOf(Machine& machine) const;
  bool ScreenChanged(Machine& machine) const;
  bool BlinkDue(int64_t atNs) const { return blinks_ && atNs >= nextBlinkNs_; }
  // When the next picture is wanted while the program waits (-1: none); `showChanges` when the
  // program is blocked, so that its own changes are shown too.
  int64_t NextPictureNs(Machine& machine, bool showChanges) const;
  void Present(Machine& machine, int64_t nowNs);
  void PlanNextService(Machine& machine, int64_t nowNs);

  TerminalSession session_;
  ScreenRenderer renderer_;
  KeyDecoder decoder_;
  std::vector<TerminalInput> inputs_;  // decoded and not yet delivered
  std::deque<TerminalMouse> mouseQueue_;  // reports not yet handed to the mouse driver
  int64_t pressedAtNs_ = 0;               // emulated time the driver last got a button down
  bool takesInput_ = true;             // false while the notice for a small terminal shows
  bool interrupted_ = false;           // a signal or a lost terminal is ending the program

  int64_t originNs_ = 0;  // monotonic clock when the emulated PC was switched on
  int64_t startTimeOfDayNs_ = 0;
  int64_t nextServiceNs_ = 0;      // emulated time at which a clock query must look at the wall clock
  int64_t nextInputServiceNs_ = 0; // the same for a look at input
  int quickInputLooks_ = 0;        // looks at input since the wall clock was last read
  uint64_t noticedChanges_ = 0;    // video change count the last look saw
  int64_t lastPollNs_ = -1'000'000'000;
  int64_t lastInputCheckNs_ = -1'000'000'000;  // emulated time of the program's last look at input
  int64_t nextFrameNs_ = 0;        // no picture before this
  int64_t nextBlinkNs_ = 0;
  bool blinks_ = false;            // the picture shown has blinking cells
  uint64_t shownChanges_ = ~uint64_t{0};
  Overlay shownOverlay_;
};

}  // namespace zz
