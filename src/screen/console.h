// The console library every screen writes and reads through: an output window, a current attribute,
// a cursor, and the keyboard with extended keys read as 0 and then their scan code.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/keys.h"

namespace zz {

class Machine;

// Longest line the line input takes.
inline constexpr size_t LineInputLimit = 126;

class Console {
 public:
  explicit Console(Machine& machine) : machine_(machine) {}

  // Start-up: the window becomes the whole screen; the attribute under the cursor, without its
  // blink bit, becomes the normal and the current attribute.
  void SetUp();

  // Output, clearing, cursor positioning and line input are confined to the window; the cursor goes
  // to its top left cell. Columns 1..80, rows 1..25; an impossible window is ignored.
  void Window(int left, int top, int right, int bottom);
  void ClearWindow();
  void GotoXY(int column, int row);  // relative to the window; outside positions are ignored
  int WhereX() const { return column_ - left_ + 1; }
  int WhereY() const { return row_ - top_ + 1; }

  // c 0..15 sets the foreground and clears blink; above 15: foreground c mod 16 and blink.
  void TextColor(int colour);
  // Background b mod 8; foreground and blink stay.
  void TextBackground(int colour);
  // The whole attribute byte at once, blink bit included.
  void SetAttribute(uint8_t attribute) { attribute_ = attribute; }
  void NormVideo() { attribute_ = normal_; }
  uint8_t Attribute() const { return attribute_; }
  uint8_t NormalAttribute() const { return normal_; }

  // Text is CP437, every code shown as its glyph. Writes wrap at the window's right edge and scroll it
  // at the bottom.
  void Write(std::string_view text);
  void WriteChar(uint8_t character);
  void WriteNumber(int32_t value, int width = 0);
  void LineEnd();
  void WriteLine(std::string_view text) {
    Write(text);
    LineEnd();
  }

  bool KeyPressed();
  uint8_t ReadKey();  // waits; an extended key gives 0 now and its scan code on the next call

  // Reads a line with echo at the cursor (Backspace, Escape, Enter; at most 126 characters) and keeps
  // the first `maxLength` of them.
  std::string ReadLine(size_t maxLength);

 private:
  void Scroll();
  void PlaceCursor();
  void Put(uint8_t character);

  Machine& machine_;
  int left_ = 1, top_ = 1, right_ = 80, bottom_ = 25;
  int column_ = 1, row_ = 1;  // absolute
  uint8_t attribute_ = 0x07;
  uint8_t normal_ = 0x07;
  std::optional<uint8_t> pendingScan_;
};

// Cursor to (column, row) of the window, then the text: how the screens place their texts.
inline void WriteAt(Console& console, int column, int row, std::string_view text) {
  console.GotoXY(column, row);
  console.Write(text);
}

// The same in a colour, which stays the console's current colour.
inline void WriteAt(Console& console, int column, int row, int colour, std::string_view text) {
  console.TextColor(colour);
  WriteAt(console, column, row, text);
}

// Text to signed 32-bit number: leading blanks, an optional sign, then decimal digits or "$" and hex
// digits up to the end. Anything else, an empty text or an overflow gives nullopt.
std::optional<int32_t> ParseNumber(std::string_view text);

}  // namespace zz
