// How a host that draws pixels puts a runtime error on the screen, as DOS wrote it: at the cursor, in the colours
// already there, wrapping at the right edge and scrolling at the bottom.
#include <gtest/gtest.h>

#include <string>

#include "hosts/display/dos_console_text.h"

namespace zz {
namespace {

std::string TextOf(const VideoMemory& video, int column, int row, int length) {
  std::string text;
  for (int i = 0; i < length; ++i) text += static_cast<char>(video.Char(column + i, row));
  return text;
}

TEST(DosConsoleText, WrittenAtTheCursorInTheCellsColours) {
  VideoMemory video;
  video.Store(10, 5, 'x', 0x1E);
  TextCursor cursor;
  cursor.Column = 10;
  cursor.Row = 5;
  TypeAtCursor(video, cursor, "Runtime error 100 at 0003:0003.\n");
  EXPECT_EQ(TextOf(video, 10, 5, 31), "Runtime error 100 at 0003:0003.");
  EXPECT_EQ(video.Attr(10, 5), 0x1E);
  EXPECT_EQ(cursor.Column, 1);
  EXPECT_EQ(cursor.Row, 6);
}

TEST(DosConsoleText, WrapsAtTheRightEdgeAndScrollsAtTheBottom) {
  VideoMemory video;
  video.Store(1, 3, 'A', 0x4F);
  TextCursor cursor;
  cursor.Column = 76;
  cursor.Row = 25;
  TypeAtCursor(video, cursor, "Runtime\n");
  EXPECT_EQ(TextOf(video, 76, 23, 5), "Runti");  // two lines have gone up since
  EXPECT_EQ(TextOf(video, 1, 24, 2), "me");
  EXPECT_EQ(video.Char(1, 1), 'A');
  EXPECT_EQ(video.Attr(1, 1), 0x4F);
  EXPECT_EQ(TextOf(video, 1, 25, 3), "   ");
  EXPECT_EQ(video.Attr(1, 25), 0x07);
  EXPECT_EQ(cursor.Row, 25);
  EXPECT_EQ(cursor.Column, 1);
}

}  // namespace
}  // namespace zz
