// Shows the emulated text screen on the terminal: centred, in VGA colours, with the blink bit, the
// mouse pointer and the hardware cursor laid over it, each picture as the bytes that change it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "hosts/display/shown_cell.h"
#include "hosts/terminal/terminal_capabilities.h"
#include "hosts/terminal/terminal_colours.h"
#include "hosts/terminal/terminal_writer.h"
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
  ScreenRenderer(const TerminalCapabilities& caps, ColourDepth depth);

  // The terminal has (or may have) a new size: the next Draw paints everything afresh.
  void Resize(int columns, int rows);
  bool Fits() const { return columns_ >= ScreenColumns && rows_ >= ScreenRows; }
  // What the terminal shows is not known any more: the next Draw paints everything afresh.
  void Forget();
  // Repeats (rep) from now on, once the terminal has shown that it has them; empty: without.
  void UseRepeat(const std::string& repeat) { writer_.UseRepeat(repeat); }

  // Appends the bytes that show `screen` where the last picture stands; returns whether any shown
  // cell blinks.
  bool Draw(const ShownScreen& screen, std::string& out);

  // Asks for a larger terminal, in whatever room there is.
  void DrawNotice(std::string& out);

  // The last picture was a black screen (the orderly end's) and it stays once the terminal is given
  // back, there being no alternate screen: it is cleared in the terminal's own colours instead, so
  // that neither the game's black nor its colour under the cursor remains.
  void LeaveBlank(std::string& out);

  // A line of the host's own on the terminal's row below the screen, where it has one (UTF-8; empty
  // for none); drawn with the next picture. The screen's own cells are never touched.
  void SetNote(std::string_view note);

  // Where the emulated screen's column 1, row 1 stands on the terminal (counted from 1).
  int FirstColumn() const { return left_ + 1; }
  int FirstRow() const { return top_ + 1; }

 private:
  void PutMargins();
  void PutNote();
  // The host's own text: the notices and the note row.
  TerminalLook NoticeLook() const;
  // Puts `utf8` from `column` on in `look`, as far as the row goes.
  void PutText(int column, int row, std::string_view utf8, TerminalLook look);
  int FieldOf(const std::array<ShownCell, ScreenColumns * ScreenRows>& cells) const;
  // No cell is known to show anything: the next Draw puts every one.
  void ForgetShown();
  ScreenRowSet RowsToLook(const ShownScreen& screen) const;
  void PutRow(int row);  // puts the cells of the row (counted from 0) that show otherwise than last put

  ColourDepth depth_;
  TerminalWriter writer_;
  std::string clearToOwn_;  // sgr0 and clear, where there is no alternate screen
  int columns_ = 0;
  int rows_ = 0;
  int left_ = 0;
  int top_ = 0;
  TerminalArea area_;  // the cells drawn: the terminal, or as much of it as is worth drawing
  std::string note_;
  bool noteShown_ = true;  // the note row shows note_
  int field_ = 0;  // without colours: the background the blocks are seen against
  std::array<uint16_t, ScreenColumns * ScreenRows> shown_{};  // character and attribute per cell last put
  std::array<ShownCell, ScreenColumns * ScreenRows> cells_{};  // what each cell showed in the last Draw
  ScreenRowSet blinkingRows_;  // the rows of cells_ with a blinking cell
  bool lookAtAll_ = true;      // shown_ was forgotten since the last Draw
  // What the last Draw showed, for the next to tell which rows may have changed since.
  struct Drawn {
    const VideoMemory* Video = nullptr;
    uint64_t Changes = 0;
    int PointerCell = -1;
    bool BlinkOn = true;
  } drawn_;
};

}  // namespace zz
