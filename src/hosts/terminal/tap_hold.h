// How long the mouse driver keeps a button down that the terminal reported pressed and released at once.
#pragma once

#include <cstddef>
#include <cstdint>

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

}  // namespace zz
