// What a live host has shown of the text screen and when, and when the picture next changes by
// itself: the reasons for a picture over time, whatever shows it.
#pragma once

#include <cstdint>

#include "hosts/display/shown_overlay.h"
#include "hosts/live/front_end.h"
#include "platform/video_memory.h"

namespace zz {

class ScreenTimeline {
 public:
  // The VGA's 70 Hz frames: blinking characters change every 16 of them, the cursor every 8.
  static constexpr int64_t VgaFrameNs = 1'000'000'000LL * 1000 / 70086;
  static constexpr int64_t BlinkHalfPeriodNs = 16 * VgaFrameNs;
  static constexpr int64_t CursorHalfPeriodNs = 8 * VgaFrameNs;

  // The picture of `video` with `overlay` as it shows at `nowNs`.
  ShownPicture PictureAt(int64_t nowNs, const VideoMemory& video, const ShownOverlay& overlay) const;
  // The picture went out at `nowNs`; `motion` tells what in it changes with time.
  void Shown(const ShownPicture& picture, int64_t nowNs, PictureMotion motion);

  // The whole picture is wanted again, changed or not (uncovered, resized, continued after a stop).
  void WantWhole() { whole_ = true; }
  bool WholeWanted() const { return whole_; }

  // Whether the screen shows something else than was last shown.
  bool Changed(const VideoMemory& video, const ShownOverlay& overlay) const {
    return video.ChangeCount() != shownChanges_ || overlay != shownOverlay_;
  }
  // Whether a picture shown at `atNs` would differ from the last one.
  bool Due(int64_t atNs, const VideoMemory& video, const ShownOverlay& overlay) const {
    return Changed(video, overlay) || whole_ || (changesWithTime_ && atNs >= nextChangeNs_);
  }
  // When the picture changes by itself (the blink phase, the cursor); -1 for never.
  int64_t NextChangeNs() const { return changesWithTime_ ? nextChangeNs_ : -1; }
  // When the next picture is wanted while the program waits (-1: none), no earlier than the next
  // frame. While the program sleeps ahead of the wall clock, only what does not come from its video
  // memory is shown at once: the blink phase, the pointer, the cursor, a picture wanted whole.
  // `blocked`: the program waits for a key, so its own changes are shown as they come.
  int64_t NextPictureNs(bool blocked, const VideoMemory& video, const ShownOverlay& overlay,
                        int64_t nextFrameNs) const;

 private:
  bool whole_ = true;
  bool changesWithTime_ = false;  // the picture shown changes with the blink phase or the cursor's
  int64_t nextChangeNs_ = 0;
  uint64_t shownChanges_ = ~uint64_t{0};
  ShownOverlay shownOverlay_;
};

}  // namespace zz
