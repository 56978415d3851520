/*
 * Hands the picture's cells, pointer and cursor to the rasteriser through painted_, which stays
 * filled so that Painted() tells what was last shown. Cells is a pointer into the caller's video
 * memory, so Video must not be null.
 */
#include "hosts/display/vga_screen.h"

namespace zz {

PaintResult VgaScreen::Paint(const ShownPicture& picture) {
  const ShownOverlay& overlay = picture.Overlay;
  painted_.Cells = &picture.Video->Bytes();
  painted_.PointerCell = overlay.PointerCell;
  // The cursor's cell counts from 1, so column or row 0 hides it.
  painted_.CursorShown = overlay.CursorVisible && picture.CursorOn && overlay.CursorColumn >= 1 &&
                         overlay.CursorColumn <= ScreenColumns && overlay.CursorRow >= 1 &&
                         overlay.CursorRow <= ScreenRows;
  painted_.CursorColumn = overlay.CursorColumn;
  painted_.CursorRow = overlay.CursorRow;
  painted_.CursorStart = overlay.CursorStart;
  painted_.CursorEnd = overlay.CursorEnd;
  painted_.BlinkOn = picture.BlinkOn;
  PaintResult painted = rasteriser_.Paint(painted_);
  if (picture.Whole) painted.Lines.set();
  return painted;
}

}  // namespace zz
