// The host for players in a browser tab: the emulated PC on a canvas of the page, as the VGA showed
// its text mode, its clock paced by the wall clock as in the terminal and the window.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "hosts/display/vga_screen.h"
#include "hosts/display/shown_overlay.h"
#include "hosts/keyboard/pc_keyboard.h"
#include "hosts/pacing/pacing.h"
#include "hosts/pacing/tap_hold.h"
#include "hosts/pacing/wall_clock.h"
#include "platform/host.h"
#include "platform/machine.h"

namespace zz {

// The emulated PC on the page's canvas, paced by the wall clock (see Pacing). The program is one
// thread of busy loops that never returns to the browser; it sleeps through Asyncify, handing the tab
// back until its time comes or the page has input for it (a key, the pointer, a recording dropped
// on the page), so an idle tab costs nothing and a key wakes it at once.
//
// When the page asks for another session (a recording to watch), the program is ended as closing
// the window ends it (exit status 129).
class WebHost : public Host, private PacedHost {
 public:
  // With a `speed` above 1 the emulated PC runs that many times as fast as the wall clock (a replay).
  explicit WebHost(int speed = 1);
  ~WebHost() override;

  // The program has come to its end: its last moment is let come at its time, and its last screen
  // stays on the canvas.
  void Finish(Machine& machine);
  // DOS writes the message at the cursor: it stays on the canvas.
  void ShowExitMessage(Machine& machine, std::string_view message);

  void Attach(Machine& machine) override { machine_ = &machine; }
  void AfterClockQuery(Machine& machine) override;
  void BeforeInput(Machine& machine) override;
  void WaitForKey(Machine& machine) override;
  int64_t StartTimeOfDayNs() const override { return startTimeOfDayNs_; }
  bool HasMouseDriver() const override { return true; }

 private:
  void Wait(int64_t untilNs, bool blocked) override;
  bool PictureDue(int64_t atNs) const override;
  void Present(int64_t nowNs) override;
  int64_t NextEventNs() const override;
  bool InputForProgram() const override;

  void TakeEvents();  // what the page has queued since the last look
  void QueueMouse(int x, int y, uint16_t buttons, bool over);
  void ReleaseMouse() { mouse_.Release(machine_->Mouse(), machine_->EmulatedNs(), waitingForKey_); }
  void UpdateSystemPointer();

  ShownOverlay CurrentOverlay() const { return OverlayOf(*machine_); }
  int64_t NextPictureNs(bool blocked) const {
    return screen_.NextPictureNs(blocked, machine_->ShownVideo(), CurrentOverlay(), pacing_.NextFrameNs());
  }

  SpedUpClock clock_;
  Pacing pacing_;
  Machine* machine_ = nullptr;
  VgaScreen screen_;  // what the canvas shows of the text screen
  KeyTranslator keys_;
  std::vector<Keystroke> typed_;
  MouseQueue mouse_;  // the page's reports, on their way to the driver
  bool waitingForKey_ = false;
  bool overPicture_ = false;
  int systemPointer_ = -1;  // as the page was last told: 1 shown, 0 hidden

  int64_t startTimeOfDayNs_ = 0;
};

// The page's wish for the next session, once one has ended or the page has asked to leave this one.
enum class NextSession { Play, Replay };
// Whether the page has a recording waiting to be watched instead of the running session; taking it
// makes it the one watched now.
bool ReplayWaiting();
void TakeWaitingReplay();
// How many times as fast as it was played the viewer wants a recording shown (1 to 100).
int ReplaySpeed();
// Shows the end of a session under the canvas (German, for the player) and sleeps until the page
// asks for another session.
NextSession ShowEndAndWait(std::string_view text);

}  // namespace zz
