// The host for players: the emulated PC in a real terminal, its clock paced by the wall clock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "hosts/display/shown_overlay.h"
#include "hosts/pacing/pacing.h"
#include "hosts/pacing/tap_hold.h"
#include "hosts/pacing/wall_clock.h"
#include "hosts/terminal/key_decoder.h"
#include "hosts/terminal/screen_renderer.h"
#include "hosts/terminal/terminal_session.h"
#include "platform/host.h"

namespace zz {

class Machine;

// The emulated PC in a terminal, paced by the wall clock (see Pacing). Input is read while the process
// sleeps, so it wakes at once for a key.
//
// Ctrl+C, every ending signal (EndingSignals) and a lost terminal end the program by throwing
// ProgramExit with the exit status of the signal (130, 143, 129, 131, ...); the terminal is given back
// before anything is printed. Ctrl+Z and SIGTSTP suspend the program as terminal programs do.
class TerminalHost : public Host, private PacedHost {
 public:
  // The VGA blinks characters every 16 frames of its 70 Hz picture.
  static constexpr int64_t BlinkHalfPeriodNs = 16 * 1'000'000'000LL * 1000 / 70086;

  // Takes over the terminal; throws NoTerminal. With a `speed` above 1 the emulated PC runs that many
  // times faster than the wall clock (a replay shown faster).
  explicit TerminalHost(int speed = 1);
  ~TerminalHost() override;

  // Gives the terminal back, its title as it was; afterwards the program may print. Safe to call
  // more than once.
  void Restore() {
    session_.ShowTitle("");
    session_.Restore();
  }
  // The program has come to its end by itself (or by a runtime error): it may have run ahead of the
  // wall clock, so its last moment is let come at its time, and then the terminal is given back.
  void Finish(Machine& machine);

  void Attach(Machine& machine) override;
  void AfterClockQuery(Machine& machine) override;
  void BeforeInput(Machine& machine) override;
  void WaitForKey(Machine& machine) override;
  // On the row below the screen where the terminal has one, and in its title where it has one.
  void ShowNote(std::string_view note) override;
  int64_t StartTimeOfDayNs() const override { return startTimeOfDayNs_; }
  bool HasMouseDriver() const override { return session_.MouseReporting(); }

 private:
  // What was last shown besides the video memory.
  using Overlay = ShownOverlay;

  // What the pacing asks of the terminal.
  void Wait(int64_t untilNs, bool blocked) override;
  bool PictureDue(int64_t atNs) const override;
  void Present(int64_t nowNs) override;
  int64_t NextEventNs() const override;
  bool InputForProgram() const override;

  void ReadInput(int64_t nowNs);
  void Deliver(const std::vector<TerminalInput>& inputs);
  void ReleaseMouse();  // hands queued mouse reports to the driver
  void HandleSignals();
  void Resized();
  void Redraw();     // the next picture draws everything
  void Suspend();    // Ctrl+Z: the terminal given back until the shell continues the program
  void Continued();  // back from a stop: the terminal taken over again, the picture drawn afresh
  void WaitUntilLargeEnough();
  [[noreturn]] void LoseTerminal();
  [[noreturn]] void EndBySignal(int signal);

  Overlay CurrentOverlay() const;
  bool ScreenChanged() const;
  bool BlinkDue(int64_t atNs) const { return blinks_ && atNs >= nextBlinkNs_; }
  // When the next picture is wanted while the program waits (-1: none); `blocked` when the program
  // waits for a key, so that its own changes are shown too.
  int64_t NextPictureNs(bool blocked) const;

  SpedUpClock clock_;
  Pacing pacing_;
  Machine* machine_ = nullptr;
  const VideoMemory* video_ = nullptr;
  TerminalSession session_;
  ScreenRenderer renderer_;
  KeyDecoder decoder_;
  std::vector<TerminalInput> inputs_;  // decoded and not yet delivered
  MouseQueue mouse_;                   // the terminal's reports, on their way to the driver
  bool waitingForKey_ = false;         // the program is blocked in a key read
  bool takesInput_ = true;             // false while the notice for a small terminal shows
  bool interrupted_ = false;           // a signal or a lost terminal is ending the program

  int64_t startTimeOfDayNs_ = 0;
  int64_t nextBlinkNs_ = 0;
  bool blinks_ = false;            // the picture shown has blinking cells
  uint64_t shownChanges_ = ~uint64_t{0};
  Overlay shownOverlay_;
  std::string picture_;  // the bytes of one picture, sent in one write
};

}  // namespace zz
