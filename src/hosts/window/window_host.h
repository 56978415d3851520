// The host for players on a desktop: the emulated PC in a window of its own, as the VGA showed its
// text mode, its clock paced by the wall clock as in the terminal.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string_view>
#include <vector>

#include "hosts/window/key_map.h"
#include "hosts/window/rasteriser.h"
#include "hosts/window/sdl_window.h"
#include "platform/host.h"
#include "platform/machine.h"

namespace zz {

// Keeps the emulated time in step with the wall clock as the terminal host does: busy loops run ahead
// while they only count clock queries and sleep, in the window's event wait, whenever they look at
// input or a changed picture is due, until the two clocks agree. A picture is drawn only when the
// screen or its blink phase changed.
//
// Closing the window ends the program as losing the terminal does (exit status 129); Ctrl+C, SIGINT,
// SIGTERM and SIGHUP end it with 130, 130, 143 and 129.
class WindowHost : public Host {
 public:
  static constexpr int64_t RunAheadNs = 50'000'000;
  static constexpr int64_t SyncToleranceNs = 1'000'000;
  // A program that looks at input again and again (a menu) is let run this far ahead instead.
  static constexpr int64_t PollingToleranceNs = 10'000'000;
  static constexpr int64_t PollingGapNs = 1'000'000;
  static constexpr int64_t BehindLimitNs = 50'000'000;
  // The VGA's 70 Hz: pictures are shown at most this often; characters blink every 16 of its
  // frames, the cursor every 8.
  static constexpr int64_t FrameIntervalNs = 1'000'000'000LL * 1000 / 70086;
  static constexpr int64_t BlinkHalfPeriodNs = 16 * FrameIntervalNs;
  static constexpr int64_t CursorHalfPeriodNs = 8 * FrameIntervalNs;
  // A button is seen down for at least this long, however short the click.
  static constexpr int64_t ShortestPressNs = 20'000'000;
  // Input is looked for at least this often while the program runs without sleeping.
  static constexpr int64_t PumpIntervalNs = 1'000'000;

  WindowHost();  // opens the window; throws NoWindow
  ~WindowHost() override;

  // The program has come to its end: its last moment is let come at its time, then the window closes.
  void Finish(Machine& machine);
  // DOS writes the message at the cursor; the window stays until a key, a click or its closing.
  void ShowExitMessage(Machine& machine, std::string_view message);
  // Closes the window; afterwards the program may print. Safe to call more than once.
  void Close() { window_.reset(); }

  void AfterClockQuery(Machine& machine) override;
  void BeforeInput(Machine& machine) override;
  void WaitForKey(Machine& machine) override;
  int64_t StartTimeOfDayNs() const override { return startTimeOfDayNs_; }
  bool HasMouseDriver() const override { return true; }

 private:
  // What is shown besides the video memory.
  struct Overlay {
    int PointerCell = -1;
    bool CursorVisible = false;
    int CursorColumn = 0;
    int CursorRow = 0;
    uint8_t CursorStart = 0;
    uint8_t CursorEnd = 0;
    bool operator==(const Overlay&) const = default;
  };
  // The mouse as the window reported it, waiting for the driver.
  struct MouseReport {
    uint16_t Buttons = 0;
    int Column = 1;
    int Row = 1;
  };

  int64_t WallNs() const;  // nanoseconds since the emulated PC was switched on
  void Pace(Machine& machine, bool input);
  // Sleeps in the event wait until the wall clock reaches `wallNs` (-1: until a key is buffered),
  // handling what comes meanwhile.
  void WaitUntil(Machine& machine, int64_t wallNs);
  void PumpEvents(Machine& machine);    // reads what the X server sent and handles it
  void HandleQueued(Machine& machine);  // handles what SDL has already read
  void Handle(Machine& machine, const SDL_Event& event);
  void HandleKey(Machine& machine, const SDL_KeyboardEvent& key);
  void QueueMouse(Machine& machine, int x, int y, uint16_t buttons);
  void ReleaseMouse(Machine& machine);
  void UpdateSystemPointer(Machine& machine);
  void CheckSignals();
  [[noreturn]] void EndWith(int status);

  Overlay OverlayOf(Machine& machine) const;
  bool ScreenChanged(Machine& machine) const;
  bool PictureDue(Machine& machine, int64_t atNs) const;
  void Present(Machine& machine, int64_t nowNs);

  std::unique_ptr<SdlWindow> window_;
  TextRasteriser rasteriser_;
  KeyTranslator keys_;
  std::vector<Keystroke> typed_;
  std::deque<MouseReport> mouseQueue_;
  uint16_t buttons_ = 0;       // as the window last reported them
  int64_t pressedAtNs_ = 0;    // emulated time the driver last got a button down
  bool overPicture_ = false;   // the system pointer is over the picture
  bool redraw_ = true;         // the window needs its picture again, changed or not

  int64_t originNs_ = 0;
  int64_t startTimeOfDayNs_ = 0;
  int64_t nextServiceNs_ = 0;       // emulated time at which a clock query must look at the wall clock
  int64_t nextInputServiceNs_ = 0;  // the same for a look at input
  int quickInputLooks_ = 0;
  uint64_t noticedChanges_ = 0;
  int64_t lastInputLookNs_ = -1'000'000'000;  // emulated time of the program's last look at input
  int64_t lastPumpNs_ = -1'000'000'000;
  int64_t nextFrameNs_ = 0;
  int64_t nextBlinkNs_ = 0;
  bool blinks_ = false;  // the picture shown changes with the blink phase
  uint64_t shownChanges_ = ~uint64_t{0};
  Overlay shownOverlay_;
};

// What DOS does with text written to the console: each character into the cell at the cursor, with
// the attribute the cell has; a line end goes to the start of the next line, the screen scrolling up
// at the bottom.
void TypeAtCursor(VideoMemory& video, TextCursor& cursor, std::string_view text);

}  // namespace zz
