/*
 * Derives both blink phases from the time alone, and keeps what last went out to tell when another
 * picture is wanted.
 */
#include "hosts/live/screen_timeline.h"

#include <algorithm>

namespace zz {

ShownPicture ScreenTimeline::PictureAt(int64_t nowNs, const VideoMemory& video, const ShownOverlay& overlay) const {
  ShownPicture picture;
  picture.Video = &video;
  picture.Overlay = overlay;
  picture.BlinkOn = (nowNs / BlinkHalfPeriodNs) % 2 == 0;
  picture.CursorOn = (nowNs / CursorHalfPeriodNs) % 2 == 0;
  picture.Whole = whole_;
  return picture;
}

void ScreenTimeline::Shown(const ShownPicture& picture, int64_t nowNs, PictureMotion motion) {
  whole_ = false;
  changesWithTime_ = motion.Blinks || motion.CursorBlinks;
  // The blink period is exactly two cursor periods, so the cursor's step meets every blink change
  // too.
  const int64_t period = motion.CursorBlinks ? CursorHalfPeriodNs : BlinkHalfPeriodNs;
  // Strictly later than now: at 250 ms, steps of about 114 ms give 342 ms.
  nextChangeNs_ = (nowNs / period + 1) * period;
  shownChanges_ = picture.Video->ChangeCount();
  shownOverlay_ = picture.Overlay;
}

int64_t ScreenTimeline::NextPictureNs(bool blocked, const VideoMemory& video, const ShownOverlay& overlay,
                                      int64_t nextFrameNs) const {
  int64_t at = NextChangeNs();
  // Zero stands for at once; the max below raises it to the next frame.
  if (whole_ || overlay != shownOverlay_ || (blocked && Changed(video, overlay))) at = 0;
  return at < 0 ? -1 : std::max(at, nextFrameNs);
}

}  // namespace zz
