#include "hosts/terminal/screen_renderer.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/cp437.h"

namespace zz {

namespace {

constexpr uint16_t NothingPut = 0xFFFF;  // no shown cell keeps its blink bit

// The most of the terminal drawn, around the screen in its middle: what the writer keeps grows with
// what is drawn (some 67 bytes a cell), not with a terminal of 65535 x 65535 cells. Beyond it the
// terminal stays as its clear leaves it.
constexpr int MostColumns = 512;
constexpr int MostRows = 256;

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

ScreenRenderer::ScreenRenderer(const TerminalCapabilities& caps, ColourDepth depth)
    : depth_(depth),
      writer_(caps),
      clearToOwn_(caps.LeaveScreen.empty() && !caps.Clear.empty() ? caps.AttributesOff + caps.Clear : "") {
  // What is cleared (the margins of a larger terminal) is light grey on black, not the terminal's own.
  writer_.SetBlank(CellOnTerminal(depth_, ' ', 0x07).Look);
}

void ScreenRenderer::Resize(int columns, int rows) {
  columns_ = columns;
  rows_ = rows;
  left_ = columns > ScreenColumns ? (columns - ScreenColumns) / 2 : 0;
  top_ = rows > ScreenRows ? (rows - ScreenRows) / 2 : 0;
  int width = std::min(columns, MostColumns);
  int height = std::min(rows, MostRows);
  area_ = {(columns - width) / 2, (rows - height) / 2, width, height};
  writer_.Resize(columns, rows, area_);
  ForgetShown();
}

void ScreenRenderer::Forget() {
  writer_.Forget();
  ForgetShown();
}

void ScreenRenderer::ForgetShown() {
  shown_.fill(NothingPut);
  lookAtAll_ = true;
}

void ScreenRenderer::PutMargins() {
  TerminalCell blank = CellOnTerminal(depth_, ' ', 0x07);
  for (int row = area_.Top; row < area_.Top + area_.Rows; ++row)
    for (int column = area_.Left; column < area_.Left + area_.Columns; ++column) {
      bool inside = column >= left_ && column < left_ + ScreenColumns && row >= top_ && row < top_ + ScreenRows;
      if (!inside) writer_.Put(column, row, blank);
    }
}

// The background most cells show: the play field in a game, black on most other screens.
int ScreenRenderer::FieldOf(const std::array<ShownCell, ScreenColumns * ScreenRows>& cells) const {
  std::array<int, 16> count{};
  for (const ShownCell& cell : cells) ++count[static_cast<size_t>((cell.Attribute >> 4) & 15)];
  int field = 0;
  for (int colour = 1; colour < 16; ++colour)
    if (count[static_cast<size_t>(colour)] > count[static_cast<size_t>(field)]) field = colour;
  return field;
}

bool ScreenRenderer::Draw(const ShownScreen& screen, std::string& out) {
  if (writer_.Fresh()) {
    PutMargins();
    ForgetShown();
    noteShown_ = false;  // cleared with the rest
  }
  if (!noteShown_) PutNote();
  const ScreenRowSet rows = RowsToLook(screen);
  const auto& bytes = screen.Video->Bytes();
  for (int row = 0; row < ScreenRows; ++row) {
    if (!rows[static_cast<size_t>(row)]) continue;
    bool blinks = false;
    for (int i = row * ScreenColumns; i < (row + 1) * ScreenColumns; ++i) {
      cells_[static_cast<size_t>(i)] = CellShown(bytes[static_cast<size_t>(2 * i)],
                                                 bytes[static_cast<size_t>(2 * i + 1)], i == screen.PointerCell,
                                                 screen.BlinkOn);
      blinks = blinks || cells_[static_cast<size_t>(i)].Blinks;
    }
    blinkingRows_[static_cast<size_t>(row)] = blinks;
  }
  if (depth_ == ColourDepth::Mono) {
    int field = FieldOf(cells_);
    if (field != field_) shown_.fill(NothingPut);  // every row is looked at without colours
    field_ = field;
  }
  for (int row = 0; row < ScreenRows; ++row) {
    if (rows[static_cast<size_t>(row)]) PutRow(row);
  }
  bool cursor = screen.CursorVisible && screen.CursorColumn >= 1 && screen.CursorColumn <= ScreenColumns &&
                screen.CursorRow >= 1 && screen.CursorRow <= ScreenRows;
  writer_.PlaceCursor(cursor, left_ + screen.CursorColumn - 1, top_ + screen.CursorRow - 1);
  writer_.Finish(out);
  drawn_ = {screen.Video, screen.Video->ChangeCount(), screen.PointerCell, screen.BlinkOn};
  lookAtAll_ = false;
  return blinkingRows_.any();
}

// The rows whose cells may show otherwise than when last drawn: those stored to since, those whose
// blinking cells change phase, those the pointer leaves or enters. Without colours every cell may
// change with the field's colour.
ScreenRowSet ScreenRenderer::RowsToLook(const ShownScreen& screen) const {
  ScreenRowSet rows;
  if (lookAtAll_ || depth_ == ColourDepth::Mono || screen.Video != drawn_.Video) return rows.set();
  rows = screen.Video->RowsChangedSince(drawn_.Changes);
  if (screen.BlinkOn != drawn_.BlinkOn) rows |= blinkingRows_;
  if (screen.PointerCell != drawn_.PointerCell) {
    for (int cell : {screen.PointerCell, drawn_.PointerCell})
      if (cell >= 0 && cell < ScreenColumns * ScreenRows) rows.set(static_cast<size_t>(cell / ScreenColumns));
  }
  return rows;
}

void ScreenRenderer::PutRow(int row) {
  for (int i = row * ScreenColumns; i < (row + 1) * ScreenColumns; ++i) {
    const ShownCell& cell = cells_[static_cast<size_t>(i)];
    auto packed = static_cast<uint16_t>(cell.Character | cell.Attribute << 8);
    if (shown_[static_cast<size_t>(i)] == packed) continue;
    shown_[static_cast<size_t>(i)] = packed;
    writer_.Put(left_ + i % ScreenColumns, top_ + row, CellOnTerminal(depth_, cell.Character, cell.Attribute, field_));
  }
}

void ScreenRenderer::DrawNotice(std::string& out) {
  constexpr std::string_view notice = "Bitte das Terminal auf mindestens 80 × 25 Zeichen vergrößern.";
  std::string now = "(Jetzt " + std::to_string(columns_) + " × " + std::to_string(rows_) + ")";
  std::vector<std::string> lines = WrapWords(notice, area_.Columns);
  lines.push_back(now);
  const TerminalLook look = NoticeLook();
  for (int row = area_.Top; row < area_.Top + area_.Rows; ++row)
    for (int column = area_.Left; column < area_.Left + area_.Columns; ++column) writer_.Put(column, row, BlankIn(look));
  int row = rows_ > static_cast<int>(lines.size()) ? (rows_ - static_cast<int>(lines.size())) / 2 : 0;
  for (const auto& line : lines) {
    PutText(columns_ > Utf8Length(line) ? (columns_ - Utf8Length(line)) / 2 : 0, row, line, look);
    ++row;
  }
  writer_.PlaceCursor(false);
  writer_.Finish(out);
  ForgetShown();  // the screen is drawn afresh once it fits
  noteShown_ = false;
}

void ScreenRenderer::LeaveBlank(std::string& out) {
  if (clearToOwn_.empty()) return;
  for (const ShownCell& cell : cells_) {
    bool blank = cell.Character == ' ' || cell.Character == 0 || cell.Character == 255;
    if (!blank || (cell.Attribute & 0x70) != 0) return;
  }
  out += clearToOwn_;
  writer_.Forget();
}

void ScreenRenderer::SetNote(std::string_view note) {
  note_ = note;
  noteShown_ = false;
}

void ScreenRenderer::PutNote() {
  noteShown_ = true;
  if (rows_ <= ScreenRows) return;  // no row to spare: the host says it elsewhere, or not at all
  const int row = top_ + ScreenRows;
  const TerminalLook look = NoticeLook();
  for (int column = area_.Left; column < area_.Left + area_.Columns; ++column) writer_.Put(column, row, BlankIn(look));
  const int length = Utf8Length(note_);
  PutText(columns_ > length ? (columns_ - length) / 2 : 0, row, note_, look);
}

// Light grey on black, both set, as a glyph (a blank's look leaves its foreground to the
// terminal, whose own may be black as well); the terminal's own colours on both where it has none.
TerminalLook ScreenRenderer::NoticeLook() const { return CellOnTerminal(depth_, 'A', 0x07).Look; }

void ScreenRenderer::PutText(int column, int row, std::string_view utf8, TerminalLook look) {
  size_t pos = 0;
  while (pos < utf8.size() && column < columns_) {
    std::optional<char32_t> character = DecodeUtf8(utf8, pos);
    char32_t glyph = character.value_or(U'?');
    writer_.Put(column++, row, glyph == U' ' ? BlankIn(look) : TerminalCell{glyph, look, false});
  }
}

}  // namespace zz
