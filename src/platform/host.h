// The one thing that differs between playing and testing: who supplies time, input and a display.
#pragma once

#include <cstdint>
#include <string_view>

namespace zz {

class Machine;
struct Keystroke;

// Whoever watches a session rather than plays it (a replay's viewer): the keys typed where it is
// shown are its own, never the emulated PC's.
class KeyWatcher {
 public:
  virtual ~KeyWatcher() = default;
  virtual void Typed(Machine& machine, const Keystroke& key) = 0;
};

// A host drives the emulated PC from inside the program's own polls: the program is one thread of
// nested busy loops, so the host does its work whenever the program asks the machine something.
class Host {
 public:
  virtual ~Host() = default;

  // Called once, when the machine this host drives is built.
  virtual void Attach(Machine& machine) { (void)machine; }

  // Called after every clock query; the machine's emulated time has just advanced by one step.
  virtual void AfterClockQuery(Machine& machine) = 0;

  // Called before the program looks at the keyboard or the mouse: time to deliver input.
  virtual void BeforeInput(Machine& machine) = 0;

  // Called when the program needs a key and none is buffered: returns once one is (or throws).
  virtual void WaitForKey(Machine& machine) = 0;

  // From now on (until called with nullptr) the keys typed on this host go to `watcher` instead of
  // the emulated PC, and the pointer is left out; a key the watcher got ends a wait for a key. A
  // host that gets no keys from a person has nothing to hand on.
  virtual void WatchKeys(KeyWatcher* watcher) { (void)watcher; }

  // A note of the host's own for whoever watches (a replay paused, say): shown beside the emulated
  // screen where the host has room for it, never in its cells. Empty: no note. A host without a
  // place for it shows none.
  virtual void ShowNote(std::string_view note) { (void)note; }

  // Wall-clock nanoseconds since the epoch at which the emulated PC was switched on (local time of day
  // is derived from it), and whether a mouse driver is installed.
  virtual int64_t StartTimeOfDayNs() const = 0;
  virtual bool HasMouseDriver() const = 0;
};

}  // namespace zz
