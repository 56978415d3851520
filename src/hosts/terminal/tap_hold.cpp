/*
 * Lets a button release through as soon as one of three conditions holds.
 */
#include "hosts/terminal/tap_hold.h"

namespace zz {

bool ReleaseMayPass(int64_t pressedAtNs, int64_t emulatedNs, size_t queued, bool waitingForKey) {
  return waitingForKey || queued >= MouseQueueLimit || emulatedNs >= pressedAtNs + ShortestPressNs;
}

}  // namespace zz
