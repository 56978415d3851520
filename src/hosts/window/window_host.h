// The host for players on a desktop: the emulated PC in a window of its own, as the VGA showed its
// text mode, its clock paced by the wall clock as in the terminal.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "hosts/display/dos_console_text.h"
#include "hosts/display/shown_overlay.h"
#include "hosts/pacing/pacing.h"
#include "hosts/pacing/tap_hold.h"
#include "hosts/pacing/wall_clock.h"
#include "hosts/display/vga_screen.h"
#include "hosts/keyboard/pc_keyboard.h"
#include "hosts/window/sdl_window.h"
#include "platform/host.h"
#include "platform/machine.h"

namespace zz {

// The emulated PC in a window, paced by the wall clock (see Pacing): the program sleeps in the
// window's event wait, so a key or a click wakes it at once. A picture is drawn only when the screen
// or its blink phase changed.
//
// Closing the window ends the program as losing the terminal does (exit status 129); Ctrl+C ends it
// with 130, and every ending signal (EndingSignals) with its own status (130, 143, 129, ...).
class WindowHost : public Host, private PacedHost {
 public:
  // How often the window looks for a key or a click while it shows a runtime error.
  static constexpr int64_t ExitMessageLookNs = 100'000'000;

  WindowHost();  // opens the window; throws NoWindow
  ~WindowHost() override;

  // The program has come to its end: its last moment is let come at its time, then the window closes.
  void Finish(Machine& machine);
  // DOS writes the message at the cursor; the window stays until a key, a click or its closing.
  void ShowExitMessage(Machine& machine, std::string_view message);
  // Closes the window; afterwards the program may print. Safe to call more than once.
  void Close() { window_.reset(); }

  void Attach(Machine& machine) override { machine_ = &machine; }
  void AfterClockQuery(Machine& machine) override;
  void BeforeInput(Machine& machine) override;
  void WaitForKey(Machine& machine) override;
  int64_t StartTimeOfDayNs() const override { return startTimeOfDayNs_; }
  bool HasMouseDriver() const override { return true; }

 private:
  using Overlay = ShownOverlay;  // what is shown besides the video memory
  // What the pacing asks of the window.
  void Wait(int64_t untilNs, bool blocked) override;
  bool PictureDue(int64_t atNs) const override;
  void Present(int64_t nowNs) override;
  int64_t NextEventNs() const override;
  bool InputForProgram() const override;

  void Handle(const SDL_Event& event);
  void HandleQueued();  // what SDL has already read from the X server
  void HandleKey(const SDL_KeyboardEvent& key);
  void QueueMouse(int x, int y, uint16_t buttons);
  void ReleaseMouse() { mouse_.Release(machine_->Mouse(), machine_->EmulatedNs(), waitingForKey_); }
  void UpdateSystemPointer();
  void CheckSignals();

  Overlay CurrentOverlay() const;
  // When the next picture is wanted while the program waits (-1: none).
  int64_t NextPictureNs(bool blocked) const {
    return screen_.NextPictureNs(blocked, machine_->ShownVideo(), CurrentOverlay(), pacing_.NextFrameNs());
  }

  MonotonicClock clock_;
  Pacing pacing_;
  Machine* machine_ = nullptr;
  std::unique_ptr<SdlWindow> window_;
  VgaScreen screen_;  // what the window shows of the text screen
  KeyTranslator keys_;
  std::vector<Keystroke> typed_;
  MouseQueue mouse_;            // the window's reports, on their way to the driver
  bool waitingForKey_ = false;  // the program is blocked in a key read
  bool overPicture_ = false;    // the system pointer is over the picture

  int64_t startTimeOfDayNs_ = 0;
};

}  // namespace zz
