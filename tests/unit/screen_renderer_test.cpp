// The emulated screen on a terminal of any size: centred, and what the renderer keeps grows with what
// it draws, not with the terminal.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "hosts/terminal/screen_renderer.h"
#include "hosts/terminal/terminal_capabilities.h"

namespace zz {
namespace {

TerminalCapabilities Xterm() {
  std::optional<TerminalCapabilities> caps = ReadTerminfo("xterm-256color");
  EXPECT_TRUE(caps.has_value());
  return caps.value_or(TerminalCapabilities{});
}

// A huge terminal (whose per-cell buffers once took 67 bytes a cell: some 290 GB at 65535 x 65535)
// shows the screen in its middle and the notice of a narrow one in its middle, at once.
TEST(ScreenRenderer, AHugeTerminalShowsTheScreenInItsMiddle) {
  struct Case {
    int Columns, Rows;
    const char* FirstCell;  // where the screen's top-left cell is addressed
  };
  for (const Case& c : {Case{10000, 10000, "\x1b[4988;4961H"}, Case{65535, 65535, "\x1b[32756;32728H"}}) {
    SCOPED_TRACE(c.Columns);
    ScreenRenderer renderer(Xterm(), ColourDepth::Full);
    renderer.Resize(c.Columns, c.Rows);
    ASSERT_TRUE(renderer.Fits());
    EXPECT_EQ(renderer.FirstColumn(), (c.Columns - 80) / 2 + 1);
    EXPECT_EQ(renderer.FirstRow(), (c.Rows - 25) / 2 + 1);
    VideoMemory video;
    video.Store(1, 1, 'Z', 0x1E);
    std::string out;
    renderer.Draw({.Video = &video}, out);
    EXPECT_NE(out.find(std::string(c.FirstCell) + "\x1b[38;5;227m\x1b[48;5;19mZ"), std::string::npos);
    EXPECT_LT(out.size(), 100'000u) << "no more drawn than around the screen";
  }
  ScreenRenderer narrow(Xterm(), ColourDepth::Full);
  narrow.Resize(70, 65535);
  std::string out;
  narrow.DrawNotice(out);
  EXPECT_NE(out.find("(Jetzt 70 × 65535)"), std::string::npos);
}

// The screen's 80 x 25 cells fit a terminal of exactly that size, at its top left, and no smaller one;
// in a larger one the cells left over go to both sides, the odd one to the right and the bottom.
TEST(ScreenRenderer, TheScreenFitsFromEightyByTwentyFiveCells) {
  struct Case {
    int Columns, Rows;
    bool Fits;
    int FirstColumn, FirstRow;
  };
  const Case cases[] = {
      {80, 25, true, 1, 1}, {79, 25, false, 0, 0}, {80, 24, false, 0, 0},
      {81, 26, true, 1, 1}, {82, 27, true, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Columns) + " x " + std::to_string(c.Rows));
    ScreenRenderer renderer(Xterm(), ColourDepth::Full);
    renderer.Resize(c.Columns, c.Rows);
    EXPECT_EQ(renderer.Fits(), c.Fits);
    if (c.Fits) {
      EXPECT_EQ(renderer.FirstColumn(), c.FirstColumn);
      EXPECT_EQ(renderer.FirstRow(), c.FirstRow);
    }
  }
}

// The orderly end's black screen, left on a terminal without an alternate screen, is cleared in the
// terminal's own colours; any picture with something to read on it, or on another background, stays
// as it is, and so does any picture where the terminal's own screen comes back or cannot be cleared.
TEST(ScreenRenderer, OnlyABlankBlackLastPictureIsClearedWhereItWouldStay) {
  struct Cell {
    int Column, Row;
    uint8_t Character, Attribute;
  };
  struct Case {
    const char* What;
    std::vector<Cell> Cells;  // put on a screen of light grey spaces on black
    const char* Left;         // the bytes that leave it
  };
  const char* cleared = "\x1b(B\x1b[m\x1b[H\x1b[2J";
  const Case cases[] = {
      {"spaces", {}, cleared},
      {"empty cells and full blocks of black", {{1, 1, 0, 0x07}, {80, 25, 255, 0x07}, {40, 12, 0, 0x00}}, cleared},
      {"any foreground, blinking", {{1, 1, ' ', 0x0F}, {80, 25, ' ', 0x8E}}, cleared},
      {"a letter in the first cell", {{1, 1, 'Z', 0x07}}, ""},
      {"a letter in the last cell", {{80, 25, 'Z', 0x07}}, ""},
      {"a space on blue in the first cell", {{1, 1, ' ', 0x17}}, ""},
      {"a space on grey in the last cell", {{80, 25, ' ', 0x70}}, ""},
      {"a block in the middle", {{40, 12, 219, 0x07}}, ""},
  };
  TerminalCapabilities mainScreenOnly = Xterm();
  mainScreenOnly.EnterScreen = mainScreenOnly.LeaveScreen = "";
  for (const Case& c : cases) {
    VideoMemory video;
    for (const Cell& cell : c.Cells) video.Store(cell.Column, cell.Row, cell.Character, cell.Attribute);
    std::string out;
    ScreenRenderer renderer(mainScreenOnly, ColourDepth::Full);
    renderer.Resize(80, 25);
    renderer.Draw({.Video = &video}, out);
    out.clear();
    renderer.LeaveBlank(out);
    EXPECT_EQ(out, c.Left) << c.What;
  }
  TerminalCapabilities noClear = mainScreenOnly;
  noClear.Clear = "";
  for (const TerminalCapabilities& caps : {Xterm(), noClear}) {
    VideoMemory blank;
    std::string out;
    ScreenRenderer renderer(caps, ColourDepth::Full);
    renderer.Resize(80, 25);
    renderer.Draw({.Video = &blank}, out);
    out.clear();
    renderer.LeaveBlank(out);
    EXPECT_EQ(out, "") << (caps.Clear.empty() ? "no clear" : "an alternate screen");
  }
}

// A picture drawn from the rows that may have changed is byte for byte the picture drawn after
// looking at every cell, whatever changed: two renderers are shown the same pictures, the second each
// time from another copy of the video memory than the last (so that it looks at every row).
TEST(ScreenRenderer, APictureOfTheChangedRowsIsThePictureOfEveryCell) {
  struct Change {
    const char* Name;
    std::function<void(VideoMemory&, ShownScreen&)> Apply;
  };
  const Change changes[] = {
      {"a cell stored", [](VideoMemory& v, ShownScreen&) { v.Store(7, 3, 'Z', 0x1E); }},
      {"the blink phase off", [](VideoMemory&, ShownScreen& s) { s.BlinkOn = false; }},
      {"the blink phase on", [](VideoMemory&, ShownScreen& s) { s.BlinkOn = true; }},
      {"the blink bit set in the phase off",
       [](VideoMemory& v, ShownScreen& s) {
         s.BlinkOn = false;
         v.Store(40, 22, 'b', 0x9C);
       }},
      {"the pointer shown", [](VideoMemory&, ShownScreen& s) { s.PointerCell = 11 * 80 + 5; }},
      {"the pointer moved to another row", [](VideoMemory&, ShownScreen& s) { s.PointerCell = 13 * 80 + 70; }},
      {"the pointer hidden", [](VideoMemory&, ShownScreen& s) { s.PointerCell = -1; }},
      {"the cursor shown",
       [](VideoMemory&, ShownScreen& s) {
         s.CursorVisible = true;
         s.CursorColumn = 12;
         s.CursorRow = 4;
       }},
      {"the same value stored again", [](VideoMemory& v, ShownScreen&) { v.Store(7, 3, 'Z', 0x1E); }},
      {"the screen restored whole",
       [](VideoMemory& v, ShownScreen&) {
         std::array<uint8_t, ScreenBytes> saved{};
         v.CopyTo(saved);
         saved[VideoMemory::Offset(1, 25)] = 'q';
         saved[VideoMemory::Offset(80, 1) + 1] = 0x2F;
         v.CopyFrom(saved);
       }},
      {"the cells of a row moved up",
       [](VideoMemory& v, ShownScreen&) {
         for (int column = 1; column <= ScreenColumns; ++column) v.Store(column, 19, v.Char(column, 20), v.Attr(column, 20));
       }},
  };
  ScreenRenderer changed(Xterm(), ColourDepth::Full);
  ScreenRenderer every(Xterm(), ColourDepth::Full);
  changed.Resize(80, 25);
  every.Resize(80, 25);
  VideoMemory video;
  std::array<VideoMemory, 2> copies;
  size_t pictures = 0;
  for (int row = 1; row <= ScreenRows; ++row)
    for (int column = 1; column <= ScreenColumns; ++column)
      video.Store(column, row, static_cast<uint8_t>('A' + (column * row) % 26), static_cast<uint8_t>(0x10 + row % 8));
  video.Store(3, 20, '*', 0x8E);  // blinks
  ShownScreen screen{.Video = &video};
  auto drawBoth = [&](const char* name) {
    SCOPED_TRACE(name);
    std::string fromChanged;
    std::string fromEvery;
    bool changedBlinks = changed.Draw(screen, fromChanged);
    VideoMemory& copy = copies[pictures++ % copies.size()];
    copy.CopyFrom(video.Bytes());
    ShownScreen copied = screen;
    copied.Video = &copy;
    bool everyBlinks = every.Draw(copied, fromEvery);
    EXPECT_EQ(fromChanged, fromEvery);
    EXPECT_EQ(changedBlinks, everyBlinks);
  };
  drawBoth("the first picture");
  for (const Change& change : changes) {
    change.Apply(video, screen);
    drawBoth(change.Name);
  }
  changed.Forget();
  every.Forget();
  drawBoth("drawn afresh");
}

}  // namespace
}  // namespace zz
