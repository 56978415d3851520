#include "hosts/terminal/screen_renderer.h"

#include <string>
#include <string_view>
#include <vector>

#include "hosts/terminal/curses_wide.h"
#include "platform/cp437.h"

namespace zz {

namespace {

constexpr uint8_t BlinkBit = 0x80;
bool IsHalfBlock(uint8_t character) { return character == 220 || character == 223; }
constexpr uint16_t NothingShown = 0xFFFF;  // no shown cell keeps its blink bit

// The mouse driver's text pointer: screen mask 77FFh, pointer mask 7700h, so blink and intensity go
// and both colours turn to their opposites.
uint8_t UnderPointer(uint8_t attribute) { return static_cast<uint8_t>((attribute & 0x77) ^ 0x77); }

// Counted in characters, not bytes: the notice has its umlauts and the multiplication sign.
int Utf8Length(std::string_view text) {
  int n = 0;
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

std::vector<std::string> WrapWords(std::string_view text, int width) {
  std::vector<std::string> lines(1);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    std::string word(text.substr(start, end - start));
    std::string& line = lines.back();
    if (!line.empty() && Utf8Length(line) + 1 + Utf8Length(word) > width) lines.emplace_back();
    if (!lines.back().empty()) lines.back() += ' ';
    lines.back() += word;
    start = end + 1;
  }
  return lines;
}

}  // namespace

void ScreenRenderer::Resize(int columns, int rows) {
  columns_ = columns;
  rows_ = rows;
  left_ = columns > ScreenColumns ? (columns - ScreenColumns) / 2 : 0;
  top_ = rows > ScreenRows ? (rows - ScreenRows) / 2 : 0;
  fresh_ = true;
}

bool ScreenRenderer::Draw(const ShownScreen& screen) {
  if (fresh_) {
    werase(stdscr);  // the margins of a larger terminal stay black
    clearok(curscr, TRUE);
    fresh_ = false;
    shown_.fill(NothingShown);
  }
  bool blinks = false;
  const auto& bytes = screen.Video->Bytes();
  for (int i = 0; i < ScreenColumns * ScreenRows; ++i) {
    uint8_t character = bytes[static_cast<size_t>(2 * i)];
    uint8_t attribute = bytes[static_cast<size_t>(2 * i + 1)];
    if (i == screen.PointerCell) attribute = UnderPointer(attribute);
    // A half block shows two things, and the top bit is then the other one's bright colour: two
    // worms sharing a cell show both their colours instead of blinking. Elsewhere it blinks.
    if ((attribute & BlinkBit) && !IsHalfBlock(character)) {
      blinks = true;
      if (!screen.BlinkOn) character = ' ';
      attribute &= static_cast<uint8_t>(~BlinkBit);
    }
    if (shown_[static_cast<size_t>(i)] != (character | attribute << 8)) PutCell(i, character, attribute);
  }
  PlaceCursor(screen);
  wnoutrefresh(stdscr);
  doupdate();
  return blinks;
}

void ScreenRenderer::PutCell(int index, uint8_t character, uint8_t attribute) {
  shown_[static_cast<size_t>(index)] = static_cast<uint16_t>(character | attribute << 8);
  CellLook look = LookOf(depth_, attribute);
  wchar_t text[2] = {static_cast<wchar_t>(Cp437ToUnicode(character)), L'\0'};
  attr_t attributes = (look.Bold ? A_BOLD : A_NORMAL) | (look.Reverse ? A_REVERSE : A_NORMAL);
  cchar_t cell;
  setcchar(&cell, text, attributes, look.Pair, nullptr);
  // The bottom right cell of a terminal just as large as the screen reports an error, yet is drawn.
  mvwadd_wch(stdscr, top_ + index / ScreenColumns, left_ + index % ScreenColumns, &cell);
}

void ScreenRenderer::PlaceCursor(const ShownScreen& screen) {
  int visible = screen.CursorVisible && screen.CursorColumn >= 1 && screen.CursorColumn <= ScreenColumns &&
                screen.CursorRow >= 1 && screen.CursorRow <= ScreenRows;
  if (visible) wmove(stdscr, top_ + screen.CursorRow - 1, left_ + screen.CursorColumn - 1);
  if (visible != cursorShown_) {
    curs_set(visible);
    cursorShown_ = visible;
  }
}

void ScreenRenderer::DrawNotice() {
  constexpr std::string_view notice = "Bitte das Terminal auf mindestens 80 × 25 Zeichen vergrößern.";
  std::string now = "(Jetzt " + std::to_string(columns_) + " × " + std::to_string(rows_) + ")";
  std::vector<std::string> lines = WrapWords(notice, columns_);
  lines.push_back(now);
  werase(stdscr);
  int row = rows_ > static_cast<int>(lines.size()) ? (rows_ - static_cast<int>(lines.size())) / 2 : 0;
  for (const auto& line : lines) {
    int column = columns_ > Utf8Length(line) ? (columns_ - Utf8Length(line)) / 2 : 0;
    mvwaddnstr(stdscr, row++, column, line.c_str(), -1);
  }
  if (cursorShown_ != 0) curs_set(0);
  cursorShown_ = 0;
  wnoutrefresh(stdscr);
  doupdate();
  fresh_ = true;
}

}  // namespace zz
