// What a real-time host is beside the live core: a way to wait for the player's input until a
// deadline, to show a picture of the text screen, and to give the display back.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "hosts/display/shown_overlay.h"
#include "platform/key_buffer.h"

namespace zz {

// The live core's time, as a front end waits by it: wall nanoseconds since the emulated PC was
// switched on, running faster than the real clock where a replay is shown faster.
class LiveClock {
 public:
  virtual ~LiveClock() = default;
  virtual int64_t NowNs() const = 0;
  // How long `ns` of this time last on the real clock, for a sleep.
  virtual int64_t RealNs(int64_t ns) const = 0;
};

// The pointer over the screen's cell at `Column`, `Row` (counted from 1) with `Buttons` held (bit 0
// left, bit 1 right, bit 2 middle).
struct PointerReport {
  uint16_t Buttons = 0;
  int Column = 1;
  int Row = 1;
};

// What came during one wait, in a form the core applies once the wait is over: nothing is handed
// to the emulated PC from inside a front end.
struct Inputs {
  std::vector<Keystroke> Keys;         // typed, in order
  std::vector<PointerReport> Pointer;  // in order
  bool Suspend = false;  // the player stops the program for a while (Ctrl+Z): the core calls Suspend
  bool HeldUp = false;   // the front end stood still meanwhile (stopped from outside): a pause
  bool Whole = false;    // the picture is wanted whole (uncovered, resized, full screen, Ctrl+L)
  std::optional<int> Ending;  // the program is to end with this exit status (a signal, the window closed)
};

// What a picture has that changes with time alone, so that the core knows when to show the next.
struct PictureMotion {
  bool Blinks = false;        // some cell shown blinks
  bool CursorBlinks = false;  // the front end draws the hardware cursor in its blink phases
};

// How a front end ends with a message of the program's (a runtime error, its last word).
enum class ExitMessage {
  Printed,       // the display goes with the program: the message is printed once it is given back
  ReadFirst,     // DOS writes it at the cursor, and the display stays until a key, a click or its closing
  KeptOnScreen,  // the display outlives the program: whatever the program leaves is written on it
};

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;

  // Sleeps until input comes or `untilNs` of `clock` (only a look when it has passed, no limit for -1),
  // and returns what came.
  virtual Inputs Wait(int64_t untilNs, const LiveClock& clock) = 0;
  // Whether something waits for Wait without sleeping (a signal noted); cheap: no system call.
  virtual bool Pending() const { return false; }
  // The earliest time the front end needs a look whatever the program does (a key sequence to
  // settle), in the time of the clock its waits were given; -1 for none.
  virtual int64_t NextEventNs() const { return -1; }

  // Whether the player can see the game now. While not (a terminal too small), the program stands
  // still and the front end shows why.
  virtual bool CanShow() const { return true; }
  // Shows the picture; returns what in it changes with time.
  virtual PictureMotion Show(const ShownPicture& picture) = 0;
  // A note of the host's own beside the screen (empty: none), shown with the next picture.
  virtual void ShowNote(std::string_view note) { (void)note; }

  // The program's last picture is shown and the session ends in order: what the display leaves
  // behind it once given back (a terminal without an alternate screen keeps it).
  virtual void LeaveLastPicture() {}
  // Ctrl+Z: gives the display back until the program is continued, then takes it over again.
  virtual void Suspend() {}
  // Gives the display back (or leaves it, where it outlives the program); afterwards the program may
  // print. Safe to call more than once.
  virtual void Close() = 0;

  virtual bool HasMouse() const = 0;
  virtual ExitMessage ExitMessageShows() const = 0;
};

}  // namespace zz
