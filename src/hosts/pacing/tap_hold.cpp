#include "hosts/pacing/tap_hold.h"

#include <algorithm>

namespace zz {

namespace {

// A cell this far off the screen is as good as its edge, where the driver puts the pointer anyway;
// farther, its pixels could overflow.
constexpr int FarthestCell = 1 << 16;

}  // namespace

bool ReleaseMayPass(int64_t pressedAtNs, int64_t emulatedNs, size_t queued, bool waitingForKey) {
  return waitingForKey || queued >= MouseQueueLimit || emulatedNs >= pressedAtNs + ShortestPressNs;
}

void MouseQueue::Add(uint16_t buttons, int column, int row) {
  const Report report{buttons, std::clamp(column, -FarthestCell, FarthestCell),
                      std::clamp(row, -FarthestCell, FarthestCell)};
  if (!queue_.empty() && queue_.back().Buttons == buttons && buttons == buttons_) queue_.back() = report;
  else queue_.push_back(report);
  buttons_ = buttons;
}

void MouseQueue::Release(MouseDriver& driver, int64_t emulatedNs, bool waitingForKey) {
  while (!queue_.empty()) {
    const Report& next = queue_.front();
    bool releases = (driver.Buttons() & ~next.Buttons) != 0;
    if (releases && !ReleaseMayPass(pressedAtNs_, emulatedNs, queue_.size(), waitingForKey)) return;
    if (next.Buttons & ~driver.Buttons()) pressedAtNs_ = emulatedNs;
    driver.MoveTo(8 * (next.Column - 1), 8 * (next.Row - 1));
    driver.SetButtons(next.Buttons);
    queue_.pop_front();
  }
}

}  // namespace zz
