// Shows the emulated text screen through curses: centred, in VGA colours, with the blink bit, the
// mouse pointer and the hardware cursor laid over it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/display/shown_cell.h"
#include "hosts/terminal/terminal_colours.h"
#include "platform/video_memory.h"

namespace zz {

// One picture as it is to be shown.
struct ShownScreen {
  const VideoMemory* Video = nullptr;
  int PointerCell = -1;  // 0 .. 1999 where the mouse driver shows its pointer, -1 for none
  bool CursorVisible = false;
  int CursorColumn = 1;
  int CursorRow = 1;
  bool BlinkOn = true;  // the phase in which blinking characters are seen
};

class ScreenRenderer {
 public:
  // `greyPair`: the curses pair that shows light grey on black, LookOf's pair 0.
  ScreenRenderer(ColourDepth depth, short greyPair);

  // The terminal has (or may have) a new size: the next Draw paints everything afresh.
  void Resize(int columns, int rows);
  bool Fits() const { return columns_ >= ScreenColumns && rows_ >= ScreenRows; }

  // Sends what differs from the last picture; returns whether any shown cell blinks.
  bool Draw(const ShownScreen& screen);

  // Asks for a larger terminal, in whatever room there is.
  void DrawNotice();

  // A line of the host's own on the terminal's row below the screen, where it has one (UTF-8; empty
  // for none); drawn with the next picture. The screen's own cells are never touched.
  void SetNote(std::string_view note);

  // Where the emulated screen's column 1, row 1 stands on the terminal (counted from 1).
  int FirstColumn() const { return left_ + 1; }
  int FirstRow() const { return top_ + 1; }

 private:
  void PutCell(int index, const ShownCell& cell, const DrawnCell& drawn, const CellLook& look);
  void PlaceCursor(const ShownScreen& screen);
  void DrawNote();

  ColourDepth depth_;
  short greyPair_;
  int columns_ = 0;
  int rows_ = 0;
  int left_ = 0;
  int top_ = 0;
  bool fresh_ = true;  // nothing of the picture is on the terminal yet
  std::string note_;
  bool noteShown_ = true;  // the note row shows note_
  int cursorShown_ = -1;  // what curs_set last got
  std::array<uint16_t, ScreenColumns * ScreenRows> shown_{};  // character and attribute per cell
  struct Changed {
    int Index;
    ShownCell Cell;
  };
  std::vector<Changed> changed_;  // the cells a picture sends, in order
};

}  // namespace zz
