/*
 * Keeps a text window, a cursor and a current attribute over the machine's shown video memory, and
 * turns keystrokes into bytes and lines. Output ends in Put, which stores at the absolute cell
 * column_, row_ and leaves wrapping to LineEnd and Scroll; PlaceCursor then copies the position to
 * the machine's cursor. Line input echoes through the same Put, so typed text wraps and scrolls
 * like printed text.
 */
#include "screen/console.h"

#include <string>

#include "platform/machine.h"

namespace zz {

namespace {
constexpr uint8_t BlinkBit = 0x80;
}

void Console::SetUp() {
  Window(1, 1, 80, 25);
  const TextCursor& cursor = machine_.Cursor();
  // Window has just moved the cursor to 1, 1, so the attribute taken is that of the top left cell.
  normal_ = static_cast<uint8_t>(machine_.ShownVideo().Attr(cursor.Column, cursor.Row) & ~BlinkBit);
  attribute_ = normal_;
}

void Console::Window(int left, int top, int right, int bottom) {
  if (left < 1 || top < 1 || right > 80 || bottom > 25 || left > right || top > bottom) return;
  left_ = left;
  top_ = top;
  right_ = right;
  bottom_ = bottom;
  column_ = left;
  row_ = top;
  PlaceCursor();
}

void Console::ClearWindow() {
  VideoMemory& video = machine_.ShownVideo();
  for (int row = top_; row <= bottom_; ++row)
    for (int column = left_; column <= right_; ++column) video.Store(column, row, ' ', attribute_);
  column_ = left_;
  row_ = top_;
  PlaceCursor();
}

void Console::GotoXY(int column, int row) {
  int x = left_ + column - 1;
  int y = top_ + row - 1;
  if (column < 1 || row < 1 || x > right_ || y > bottom_) return;
  column_ = x;
  row_ = y;
  PlaceCursor();
}

void Console::TextColor(int colour) {
  uint8_t foreground = static_cast<uint8_t>(colour & 0x0F);
  // Colour 20 over attribute 0x17 gives foreground 4 with blink and keeps background 1: 0x94.
  uint8_t blink = colour > 15 ? BlinkBit : 0;
  attribute_ = static_cast<uint8_t>((attribute_ & 0x70) | blink | foreground);
}

void Console::TextBackground(int colour) {
  // Only three bits hold the background, as bit 7 is blink: colour 9 becomes 1.
  attribute_ = static_cast<uint8_t>((attribute_ & 0x8F) | ((colour & 0x07) << 4));
}

void Console::PlaceCursor() {
  machine_.Cursor().Column = column_;
  machine_.Cursor().Row = row_;
}

void Console::Scroll() {
  VideoMemory& video = machine_.ShownVideo();
  // Going downwards, each row is read before it is overwritten; a window of one row is only
  // blanked.
  for (int row = top_; row < bottom_; ++row)
    for (int column = left_; column <= right_; ++column)
      video.Store(column, row, video.Char(column, row + 1), video.Attr(column, row + 1));
  for (int column = left_; column <= right_; ++column) video.Store(column, bottom_, ' ', attribute_);
}

void Console::LineEnd() {
  column_ = left_;
  if (row_ == bottom_)
    Scroll();
  else
    ++row_;
  PlaceCursor();
}

// One character at the cursor; the cursor wraps at the window's right edge.
void Console::Put(uint8_t character) {
  machine_.ShownVideo().Store(column_, row_, character, attribute_);
  // The wrap comes at once, not with the next character: filling the window's bottom right cell
  // already scrolls it.
  if (column_ == right_)
    LineEnd();
  else
    ++column_;
}

// Every code is a glyph, control codes too: the texts written include names from the data files, and
// a damaged file must not move the cursor or scroll the screen.
void Console::WriteChar(uint8_t character) {
  Put(character);
  PlaceCursor();
}

void Console::Write(std::string_view text) {
  for (char c : text) WriteChar(static_cast<uint8_t>(c));
}

void Console::WriteNumber(int32_t value, int width) {
  std::string digits = std::to_string(value);
  // Pads on the left and never cuts: -42 in width 5 gets two blanks, while a longer number keeps
  // all its digits.
  if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), ' ');
  Write(digits);
}

bool Console::KeyPressed() { return pendingScan_.has_value() || machine_.KeyWaiting(); }

uint8_t Console::ReadKey() {
  if (pendingScan_) {
    uint8_t scan = *pendingScan_;
    pendingScan_.reset();
    return scan;
  }
  Keystroke key = machine_.ReadKeystroke();
  // The scan code waits here for the next call, and KeyPressed reports it as a waiting key.
  if (key.Ascii == 0) pendingScan_ = key.Scan;
  return key.Ascii;
}

std::string Console::ReadLine(size_t maxLength) {
  std::string line;
  auto rubOut = [this] {
    // Step back over the last echoed character, across a wrap if need be, and blank it.
    if (column_ > left_) {
      --column_;
    } else if (row_ > top_) {
      --row_;
      column_ = right_;
    }
    machine_.ShownVideo().Store(column_, row_, ' ', attribute_);
    PlaceCursor();
  };
  for (;;) {
    uint8_t code = ReadKey();
    if (code == KeyCode::Enter) break;
    if (code == KeyCode::Backspace) {
      if (!line.empty()) {
        line.pop_back();
        rubOut();
      }
    } else if (code == KeyCode::Escape) {
      while (!line.empty()) {
        line.pop_back();
        rubOut();
      }
    } else if (code >= KeyCode::Space && line.size() < LineInputLimit) {
      line += static_cast<char>(code);
      Put(code);
      PlaceCursor();
    }
  }
  LineEnd();
  // The cut comes after Enter, so the screen can show more characters than the caller receives.
  if (line.size() > maxLength) line.resize(maxLength);
  return line;
}

std::optional<int32_t> ParseNumber(std::string_view text) {
  size_t pos = text.find_first_not_of(' ');
  if (pos == std::string_view::npos) return std::nullopt;
  bool negative = false;
  if (text[pos] == '+' || text[pos] == '-') {
    negative = text[pos] == '-';
    ++pos;
  }
  int base = 10;
  if (pos < text.size() && text[pos] == '$') {
    base = 16;
    ++pos;
  }
  // A sign or "$" with no digit after it is no number.
  if (pos == text.size()) return std::nullopt;
  int64_t magnitude = 0;
  for (; pos < text.size(); ++pos) {
    char c = text[pos];
    int digit = c >= '0' && c <= '9'   ? c - '0'
                : base == 16 && c >= 'a' && c <= 'f' ? c - 'a' + 10
                : base == 16 && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
    if (digit < 0) return std::nullopt;
    magnitude = magnitude * base + digit;
    // The bound is one above INT32_MAX so that -2147483648 gets through; the same digits without
    // the minus fail the range check below. Stopping here also keeps the 64-bit magnitude from
    // overflowing on long input.
    if (magnitude > 2147483648LL) return std::nullopt;
  }
  int64_t value = negative ? -magnitude : magnitude;
  if (value > INT32_MAX || value < INT32_MIN) return std::nullopt;
  return static_cast<int32_t>(value);
}

}  // namespace zz
