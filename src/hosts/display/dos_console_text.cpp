/*
 * Writes text straight into video memory at a cursor the caller owns, so successive calls continue
 * where the last one stopped.
 */
#include "hosts/display/dos_console_text.h"

namespace zz {

void TypeAtCursor(VideoMemory& video, TextCursor& cursor, std::string_view text) {
  auto scroll = [&video] {
    for (int row = 1; row < ScreenRows; ++row)
      for (int column = 1; column <= ScreenColumns; ++column)
        video.Store(column, row, video.Char(column, row + 1), video.Attr(column, row + 1));
    for (int column = 1; column <= ScreenColumns; ++column) video.Store(column, ScreenRows, ' ', 0x07);
  };
  auto nextLine = [&] {
    cursor.Column = 1;
    if (cursor.Row < ScreenRows) ++cursor.Row;
    else scroll();
  };
  for (char c : text) {
    if (c == '\r') cursor.Column = 1;
    if (c == '\n') nextLine();
    if (c == '\r' || c == '\n') continue;
    video.Store(cursor.Column, cursor.Row, static_cast<uint8_t>(c), video.Attr(cursor.Column, cursor.Row));
    // A character in the last column wraps at once, so in the bottom right cell it already scrolls
    // the screen by a row.
    if (++cursor.Column > ScreenColumns) nextLine();
  }
}

}  // namespace zz
