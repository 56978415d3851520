// The text screen as the hosts that draw VGA pixels show it (the window, the page): the rasteriser's
// picture of the video memory with the pointer and the cursor at a moment, what was shown last, and
// when the next picture is wanted.
#pragma once

#include <cstdint>

#include "hosts/display/rasteriser.h"
#include "hosts/display/shown_overlay.h"
#include "platform/video_memory.h"

namespace zz {

class VgaScreen {
 public:
  // The VGA's 70 Hz frames: blinking characters change every 16 of them, the cursor every 8.
  static constexpr int64_t VgaFrameNs = 1'000'000'000LL * 1000 / 70086;
  static constexpr int64_t BlinkHalfPeriodNs = 16 * VgaFrameNs;
  static constexpr int64_t CursorHalfPeriodNs = 8 * VgaFrameNs;

  // Paints `video` with `overlay` as they show at `nowNs`, and notes them as shown.
  PaintResult Paint(const VideoMemory& video, const ShownOverlay& overlay, int64_t nowNs);
  // The picture the last Paint painted, and its pixels.
  const TextPicture& Painted() const { return painted_; }
  const std::vector<uint32_t>& Pixels() const { return rasteriser_.Pixels(); }

  // The whole picture is wanted again, changed or not (a window uncovered or resized, a new page).
  void Redraw() { redraw_ = true; }
  // Whether the picture is wanted whole; the next Paint answers it.
  bool RedrawWanted() const { return redraw_; }

  // Whether the screen shows something else than was last painted.
  bool Changed(const VideoMemory& video, const ShownOverlay& overlay) const {
    return video.ChangeCount() != shownChanges_ || overlay != shownOverlay_;
  }
  // Whether a picture painted at `atNs` would differ from the last one.
  bool Due(int64_t atNs, const VideoMemory& video, const ShownOverlay& overlay) const {
    return Changed(video, overlay) || redraw_ || (changesWithTime_ && atNs >= nextChangeNs_);
  }
  // When the picture changes by itself (the blink phase, the cursor); -1 for never.
  int64_t NextChangeNs() const { return changesWithTime_ ? nextChangeNs_ : -1; }
  // When the next picture is wanted while the program waits (-1: none), no earlier than the next
  // frame. While the program sleeps ahead of the wall clock, only what does not come from its video
  // memory is shown at once: the blink phase, the pointer, the cursor, a picture wanted whole.
  int64_t NextPictureNs(bool blocked, const VideoMemory& video, const ShownOverlay& overlay,
                        int64_t nextFrameNs) const;

 private:
  TextRasteriser rasteriser_;
  TextPicture painted_;
  bool redraw_ = true;
  bool changesWithTime_ = false;  // the picture shown changes with the blink phase or the cursor's
  int64_t nextChangeNs_ = 0;
  uint64_t shownChanges_ = ~uint64_t{0};
  ShownOverlay shownOverlay_;
};

}  // namespace zz
