#include "hosts/display/vga_screen.h"

#include <algorithm>

namespace zz {

PaintResult VgaScreen::Paint(const VideoMemory& video, const ShownOverlay& overlay, int64_t nowNs) {
  painted_.Cells = &video.Bytes();
  painted_.PointerCell = overlay.PointerCell;
  painted_.CursorShown = overlay.CursorVisible && (nowNs / CursorHalfPeriodNs) % 2 == 0 && overlay.CursorColumn >= 1 &&
                         overlay.CursorColumn <= ScreenColumns && overlay.CursorRow >= 1 &&
                         overlay.CursorRow <= ScreenRows;
  painted_.CursorColumn = overlay.CursorColumn;
  painted_.CursorRow = overlay.CursorRow;
  painted_.CursorStart = overlay.CursorStart;
  painted_.CursorEnd = overlay.CursorEnd;
  painted_.BlinkOn = (nowNs / BlinkHalfPeriodNs) % 2 == 0;
  PaintResult painted = rasteriser_.Paint(painted_);
  redraw_ = false;
  changesWithTime_ = painted.Blinks || overlay.CursorVisible;
  int64_t period = overlay.CursorVisible ? CursorHalfPeriodNs : BlinkHalfPeriodNs;
  nextChangeNs_ = (nowNs / period + 1) * period;
  shownChanges_ = video.ChangeCount();
  shownOverlay_ = overlay;
  return painted;
}

int64_t VgaScreen::NextPictureNs(bool blocked, const VideoMemory& video, const ShownOverlay& overlay,
                                 int64_t nextFrameNs) const {
  int64_t at = NextChangeNs();
  if (redraw_ || overlay != shownOverlay_ || (blocked && Changed(video, overlay))) at = 0;
  return at < 0 ? -1 : std::max(at, nextFrameNs);
}

}  // namespace zz
