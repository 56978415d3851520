// How long the mouse driver keeps a button down that the host saw pressed and released at once, and
// the queue of pointer reports that holds a release back until then.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

#include "platform/mouse_driver.h"

namespace zz {

// A button is seen down for at least this long of emulated time, however short the click.
inline constexpr int64_t ShortestPressNs = 20'000'000;
// Reports held back beyond this many go through at once: the program is not reading the mouse.
inline constexpr size_t MouseQueueLimit = 64;

// Whether a report that releases a button may reach the driver now. A tap sends its press and release
// together; the release waits until the program has had time to see the button down. A program that
// waits for a key is not watching the mouse, and its emulated time stands still meanwhile: the
// release goes through.
bool ReleaseMayPass(int64_t pressedAtNs, int64_t emulatedNs, size_t queued, bool waitingForKey);

// The pointer's reports as a host gets them, on their way to the emulated mouse driver.
class MouseQueue {
 public:
  // The pointer stands over the screen's cell at `column`, `row` (counted from 1) with `buttons`
  // held. Movements in a row with the same buttons count only where they end.
  void Add(uint16_t buttons, int column, int row);
  // Hands the driver every report that may reach it now, the cell at column c, row r as its top-left
  // pixel, as the text-mode driver reports it.
  void Release(MouseDriver& driver, int64_t emulatedNs, bool waitingForKey);

  bool Empty() const { return queue_.empty(); }
  // The buttons of the last report added.
  uint16_t Buttons() const { return buttons_; }
  // Emulated time the driver last got a button down.
  int64_t PressedAtNs() const { return pressedAtNs_; }

 private:
  struct Report {
    uint16_t Buttons = 0;
    int Column = 1;
    int Row = 1;
  };
  std::deque<Report> queue_;
  uint16_t buttons_ = 0;
  int64_t pressedAtNs_ = 0;
};

}  // namespace zz
