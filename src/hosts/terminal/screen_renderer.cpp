#include "hosts/terminal/screen_renderer.h"

#include <string>
#include <string_view>
#include <vector>

#include "hosts/terminal/curses_wide.h"
#include "hosts/display/shown_cell.h"
#include "platform/cp437.h"

namespace zz {

namespace {

constexpr uint16_t NothingShown = 0xFFFF;  // no shown cell keeps its blink bit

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

ScreenRenderer::ScreenRenderer(ColourDepth depth, short greyPair) : depth_(depth), greyPair_(greyPair) {
  // What is cleared (the margins of a larger terminal) is light grey on black, not the terminal's own.
  cchar_t blank;
  wchar_t space[2] = {L' ', L'\0'};
  setcchar(&blank, space, A_NORMAL, greyPair_, nullptr);
  wbkgrndset(stdscr, &blank);
}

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
    noteShown_ = false;  // erased with the rest
  }
  if (!noteShown_) DrawNote();
  bool blinks = false;
  changed_.clear();
  const auto& bytes = screen.Video->Bytes();
  for (int i = 0; i < ScreenColumns * ScreenRows; ++i) {
    ShownCell cell = CellShown(bytes[static_cast<size_t>(2 * i)], bytes[static_cast<size_t>(2 * i + 1)],
                               i == screen.PointerCell, screen.BlinkOn);
    blinks = blinks || cell.Blinks;
    if (shown_[static_cast<size_t>(i)] != (cell.Character | cell.Attribute << 8)) changed_.push_back({i, cell});
  }
  // Curses sends the changed cells in this order; a one-colour cell is drawn in the pair of the cell
  // sent before it, or else of the one sent after it, where that shows its colour.
  short lastPair = -1;
  for (size_t n = 0; n < changed_.size(); ++n) {
    const ShownCell& cell = changed_[n].Cell;
    CellLook look = LookOf(depth_, cell.Attribute);
    DrawnCell drawn = OneColourCell(depth_, lastPair, cell.Character, look);
    if (drawn == DrawnCell{cell.Character, look.Pair} && n + 1 < changed_.size())
      drawn = OneColourCell(depth_, LookOf(depth_, changed_[n + 1].Cell.Attribute).Pair, cell.Character, look);
    PutCell(changed_[n].Index, cell, drawn, look);
    lastPair = drawn.Pair;
  }
  PlaceCursor(screen);
  wnoutrefresh(stdscr);
  doupdate();
  return blinks;
}

void ScreenRenderer::PutCell(int index, const ShownCell& cell, const DrawnCell& drawn, const CellLook& look) {
  shown_[static_cast<size_t>(index)] = static_cast<uint16_t>(cell.Character | cell.Attribute << 8);
  wchar_t text[2] = {static_cast<wchar_t>(Cp437ToUnicode(drawn.Character)), L'\0'};
  attr_t attributes = (look.Bold ? A_BOLD : A_NORMAL) | (look.Reverse ? A_REVERSE : A_NORMAL);
  cchar_t shown;
  setcchar(&shown, text, attributes, drawn.Pair == 0 ? greyPair_ : drawn.Pair, nullptr);
  // The bottom right cell of a terminal just as large as the screen reports an error, yet is drawn.
  mvwadd_wch(stdscr, top_ + index / ScreenColumns, left_ + index % ScreenColumns, &shown);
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

void ScreenRenderer::SetNote(std::string_view note) {
  note_ = note;
  noteShown_ = false;
}

void ScreenRenderer::DrawNote() {
  noteShown_ = true;
  if (rows_ <= ScreenRows) return;  // no row to spare: the host says it elsewhere, or not at all
  const int row = top_ + ScreenRows;
  wmove(stdscr, row, 0);
  wclrtoeol(stdscr);
  const int length = Utf8Length(note_);
  if (length > 0) mvwaddnstr(stdscr, row, columns_ > length ? (columns_ - length) / 2 : 0, note_.c_str(), -1);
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
