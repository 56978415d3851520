// A host that plays a one-player game by looking at the screen alone, as a player does: it finds the
// worm's head where a new worm point appeared, and steers along a shortest free way to the digit.
// It serves whole-program runs, where no test can reach the game's own state.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "hosts/headless/headless_host.h"
#include "support/autopilot.h"

namespace zz::test {

class ScreenPilotHost : public HeadlessHost {
 public:
  struct Colours {
    uint8_t Worm;
    uint8_t Field;
  };
  // Once the script is done: steers on levels up to `lastSteeredLevel` and leaves later ones to run
  // into the border; closes every message box with the space bar; back on the main menu after the
  // game, types `afterGame` once.
  ScreenPilotHost(Options options, Colours colours, int lastSteeredLevel, char afterGame);

  void BeforeInput(Machine& machine) override;

 private:
  std::vector<bool> WormPoints() const;
  bool Free(GridPoint point) const;
  std::optional<GridPoint> Digit() const;
  std::optional<uint8_t> StepTowards(GridPoint target, const std::vector<bool>& worm) const;
  int ShownLevel() const;
  void Steer(Machine& machine);

  Colours colours_;
  int lastSteeredLevel_;
  char afterGame_;
  bool played_ = false;
  std::vector<bool> lastWorm_;
  std::optional<GridPoint> head_;
  std::optional<uint8_t> direction_;
};

}  // namespace zz::test
