#include "hosts/terminal/terminal_writer.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/cp437.h"

namespace zz {

namespace {

std::string Times(const std::string& capability, int n) {
  std::string out;
  out.reserve(capability.size() * static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) out += capability;
  return out;
}

// The shortest of the ways given (empty optionals are ways the terminal lacks).
void Keep(std::optional<std::string>& best, std::optional<std::string> way) {
  if (way && (!best || way->size() < best->size())) best = std::move(way);
}

// A capability repeated n times where the terminal has it and that is shorter than `within`.
std::optional<std::string> Repeated(const std::string& capability, int n, size_t within) {
  if (capability.empty() || capability.size() * static_cast<size_t>(n) >= within) return std::nullopt;
  return Times(capability, n);
}

}  // namespace

TerminalWriter::TerminalWriter(TerminalCapabilities caps) : caps_(std::move(caps)) {}

void TerminalWriter::Resize(int columns, int rows) { Resize(columns, rows, {0, 0, columns, rows}); }

void TerminalWriter::Resize(int columns, int rows, TerminalArea tracked) {
  columns_ = std::max(columns, 0);
  rows_ = std::max(rows, 0);
  tracked.Left = std::clamp(tracked.Left, 0, columns_);
  tracked.Top = std::clamp(tracked.Top, 0, rows_);
  tracked.Columns = std::clamp(tracked.Columns, 0, columns_ - tracked.Left);
  tracked.Rows = std::clamp(tracked.Rows, 0, rows_ - tracked.Top);
  area_ = tracked;
  size_t cells = static_cast<size_t>(area_.Columns) * static_cast<size_t>(area_.Rows);
  size_t distances = static_cast<size_t>(std::max(area_.Columns, area_.Rows)) + 1;
  constexpr size_t colours = 256;
  for (auto kind : {Address, ToColumn, ToRow, LeftBy, RightBy, UpBy, DownBy, Foreground, Background}) {
    size_t size = kind == Address ? cells : kind == Foreground || kind == Background ? colours : distances;
    expansions_[kind].assign(size, std::string());
  }
  shown_.assign(cells, Shown{});
  wanted_.assign(cells, TerminalCell{});
  pendingMark_.assign(cells, 0);
  pending_.clear();
  Forget();
}

void TerminalWriter::Forget() {
  fresh_ = true;
  for (Shown& shown : shown_) shown.Known = false;
  penKnown_ = false;
  cursorKnown_ = false;
  visibility_ = Visibility::Unknown;
}

std::optional<TerminalCell> TerminalWriter::ShownAt(int column, int row) const {
  if (!Tracked(column, row)) return std::nullopt;
  const Shown& shown = shown_[static_cast<size_t>(IndexOf(column, row))];
  if (!shown.Known) return std::nullopt;
  return shown.Cell;
}

TerminalState TerminalWriter::State() const {
  TerminalState state;
  if (penKnown_) state.Pen = pen_;
  if (cursorKnown_) state.Cursor = TerminalPoint{cursorColumn_, cursorRow_};
  return state;
}

void TerminalWriter::Assume(const TerminalState& state) {
  penKnown_ = state.Pen.has_value();
  pen_ = state.Pen.value_or(TerminalLook{});
  cursorKnown_ = state.Cursor.has_value();
  cursorColumn_ = state.Cursor ? state.Cursor->Column : 0;
  cursorRow_ = state.Cursor ? state.Cursor->Row : 0;
}

bool TerminalWriter::Shows(const Shown& shown, const TerminalCell& cell) const {
  if (!shown.Known || shown.Cell.Glyph != cell.Glyph) return false;
  if (cell.BackgroundOnly)
    return shown.Cell.Look.Background == cell.Look.Background && shown.Cell.Look.Reverse == cell.Look.Reverse;
  return shown.Cell.Look == cell.Look;
}

bool TerminalWriter::PenShows(const TerminalCell& cell) const {
  if (!penKnown_) return false;
  if (cell.BackgroundOnly) return cell.Look.Background == pen_.Background && cell.Look.Reverse == pen_.Reverse;
  return cell.Look == pen_;
}

void TerminalWriter::Put(int column, int row, TerminalCell cell) {
  if (!Tracked(column, row)) return;
  // An attribute the terminal cannot show is not asked of it, or the cell would never show as wanted.
  cell.Look.Bold = cell.Look.Bold && !caps_.Bold.empty();
  cell.Look.Reverse = cell.Look.Reverse && !caps_.Reverse.empty();
  int index = IndexOf(column, row);
  auto at = static_cast<size_t>(index);
  if (!fresh_ && Shows(shown_[at], cell) && !pendingMark_[at]) return;
  wanted_[at] = cell;
  if (!pendingMark_[at]) {
    pendingMark_[at] = 1;
    pending_.push_back(index);
  }
}

void TerminalWriter::PlaceCursor(bool visible, int column, int row) {
  cursorWanted_ = visible && column >= 0 && row >= 0 && column < columns_ && row < rows_;
  wantedColumn_ = column;
  wantedRow_ = row;
}

void TerminalWriter::Finish(std::string& out) {
  printedTo_ = SIZE_MAX;  // each picture goes out in bytes of its own
  if (!cursorWanted_ && visibility_ != Visibility::Hidden && !caps_.CursorHidden.empty()) {
    out += caps_.CursorHidden;
    visibility_ = Visibility::Hidden;
  }
  if (fresh_) ClearScreen(out);
  std::sort(pending_.begin(), pending_.end());
  if (pending_.size() <= NearestFirstCells) WriteNearestFirst(out);
  else WriteInReadingOrder(out);
  for (int index : pending_) pendingMark_[static_cast<size_t>(index)] = 0;
  pending_.clear();
  if (cursorWanted_) {
    MoveTo(wantedColumn_, wantedRow_, out);
    if (visibility_ != Visibility::Shown && !caps_.CursorNormal.empty()) {
      out += caps_.CursorNormal;
      visibility_ = Visibility::Shown;
    }
  } else if (caps_.CursorHidden.empty() && columns_ > 0 && rows_ > 0) {
    // A cursor that cannot be hidden waits where it disturbs least, not wherever the last change
    // left it.
    MoveTo(columns_ - 1, rows_ - 1, out);
  }
}

// A step of the worms changes a few cells: each is written next that is cheapest to reach from where
// the cursor stands, in the look the pen has. So a worm's head is written where the last one left the
// cursor, a tail erased a cell or two back, and two worms' heads in one colour change, not two.
void TerminalWriter::WriteNearestFirst(std::string& out) {
  for (auto next = pending_.begin(); next != pending_.end(); ++next) {
    auto cheapest = std::min_element(next, pending_.end(), [this](int a, int b) { return EntryBytes(a) < EntryBytes(b); });
    std::iter_swap(next, cheapest);
    auto at = static_cast<size_t>(*next);
    if (!Shows(shown_[at], wanted_[at])) WriteFrom(*next, out);
  }
}

// A bigger picture, begun where the cursor stands.
void TerminalWriter::WriteInReadingOrder(std::string& out) {
  if (cursorKnown_ && Tracked(cursorColumn_, cursorRow_)) {
    auto first = std::lower_bound(pending_.begin(), pending_.end(), IndexOf(cursorColumn_, cursorRow_));
    std::rotate(pending_.begin(), first, pending_.end());
  }
  for (int index : pending_) {
    auto at = static_cast<size_t>(index);
    if (!Shows(shown_[at], wanted_[at])) WriteFrom(index, out);
  }
}

// The bytes that take the cursor to the cell at `index` and the pen to its look; none for a cell
// that shows what it is to show already.
size_t TerminalWriter::EntryBytes(int index) const {
  auto at = static_cast<size_t>(index);
  if (Shows(shown_[at], wanted_[at])) return 0;
  size_t bytes = PenShows(wanted_[at]) ? 0 : LookFor(wanted_[at]).first.size();
  int column = area_.Left + index % area_.Columns;
  int row = area_.Top + index / area_.Columns;
  if (cursorKnown_ && cursorColumn_ == column && cursorRow_ == row) return bytes;
  return bytes + Way(column, row).value_or(std::string()).size();
}

void TerminalWriter::ClearScreen(std::string& out) {
  fresh_ = false;
  if (caps_.Clear.empty()) return;  // every cell is then written
  SetLook(BlankIn(blank_), out);
  out += caps_.Clear;
  TerminalCell cleared = BlankIn(caps_.BackColourErase ? pen_ : TerminalLook{});
  for (Shown& shown : shown_) shown = {cleared, true};
  cursorColumn_ = 0;
  cursorRow_ = 0;
  cursorKnown_ = true;
}

bool TerminalWriter::BottomRightTrap(int index) const {
  return caps_.AutomaticMargins && !caps_.NewlineGlitch && Tracked(columns_ - 1, rows_ - 1) &&
         index == IndexOf(columns_ - 1, rows_ - 1);
}

// Writes the cell at `index` and, in one go, the cells after it in its row that show the same glyph
// in the same look: as a repeat where the terminal has one and it is shorter.
void TerminalWriter::WriteFrom(int index, std::string& out) {
  if (BottomRightTrap(index)) return WriteBottomRight(out);
  int column = area_.Left + index % area_.Columns;
  int row = area_.Top + index / area_.Columns;
  const TerminalCell cell = wanted_[static_cast<size_t>(index)];
  MoveTo(column, row, out);
  SetLook(cell, out);
  bool joins = out.size() == printedTo_ && printedGlyph_ != cell.Glyph;
  if (joins && (HalfBlock(printedGlyph_) || HalfBlock(cell.Glyph))) out += RunBreak(column, row);
  int count = 1;
  if (!caps_.Repeat.empty() && cell.Glyph >= U' ' && cell.Glyph < 0x7F) {
    // Cells between that already show the glyph in this look may be written over unseen.
    int run = 1;
    for (int next = index + 1; column + run < area_.Left + area_.Columns && !BottomRightTrap(next); ++next, ++run) {
      auto at = static_cast<size_t>(next);
      bool same = pendingMark_[at] && !Shows(shown_[at], wanted_[at])
                      ? wanted_[at].Glyph == cell.Glyph && PenShows(wanted_[at])
                      : shown_[at].Known && shown_[at].Cell.Glyph == cell.Glyph && PenShows(shown_[at].Cell);
      if (!same) break;
      if (pendingMark_[at] && !Shows(shown_[at], wanted_[at])) count = run + 1;
    }
  }
  std::string repeat = count > 1 ? Expand(caps_.Repeat, static_cast<int>(cell.Glyph), count) : std::string();
  if (count > 1 && !repeat.empty() && repeat.size() < static_cast<size_t>(count)) {
    out += repeat;
  } else {
    for (int i = 0; i < count; ++i) AppendUtf8(out, cell.Glyph);
  }
  for (int i = 0; i < count; ++i) {
    auto at = static_cast<size_t>(index + i);
    shown_[at] = {{cell.Glyph, pen_, cell.BackgroundOnly}, true};
  }
  printedTo_ = out.size();
  printedGlyph_ = cell.Glyph;
  Advance(count);
}

// Some fonts (DejaVu's in xterm) draw a half block a pixel into the cells on either side when they
// are drawn in one run of text with it; written again alone later, a cell does not clear what its
// neighbour left there, and a faint line stays. So a half block is never printed in one run with
// another glyph (the same half block beside it hides what bleeds): a move to where the cursor stands
// already ends the run.
bool TerminalWriter::HalfBlock(char32_t glyph) { return glyph == U'\u2580' || glyph == U'\u2584'; }

std::string TerminalWriter::RunBreak(int column, int row) const {
  if (!caps_.ColumnAddress.empty() && column == cursorColumn_) return Expanded(ToColumn, column);
  return caps_.CursorAddress.empty() ? std::string() : Expanded(Address, row, column);
}

// On a terminal that scrolls once its last cell is written, the glyph goes one cell to the left
// and the one there is inserted before it, pushing it into the corner. Where the terminal cannot
// insert, the corner is left as it is.
void TerminalWriter::WriteBottomRight(std::string& out) {
  int index = IndexOf(columns_ - 1, rows_ - 1);
  auto at = static_cast<size_t>(index);
  const TerminalCell corner = wanted_[at];
  bool inserts = (!caps_.InsertOn.empty() && !caps_.InsertOff.empty()) || !caps_.InsertChar.empty() ||
                 !caps_.InsertChars.empty();
  if (area_.Columns < 2 || !inserts || !shown_[at - 1].Known) {
    shown_[at] = {corner, true};
    return;
  }
  const TerminalCell left = shown_[at - 1].Cell;
  MoveTo(columns_ - 2, rows_ - 1, out);
  SetLook(corner, out);
  AppendUtf8(out, corner.Glyph);
  shown_[at] = {{corner.Glyph, pen_, corner.BackgroundOnly}, true};
  Advance(1);
  MoveTo(columns_ - 2, rows_ - 1, out);
  SetLook(left, out);
  if (!caps_.InsertOn.empty() && !caps_.InsertOff.empty()) {
    out += caps_.InsertOn;
    AppendUtf8(out, left.Glyph);
    out += caps_.InsertOff;
  } else {
    out += caps_.InsertChar.empty() ? Expand(caps_.InsertChars, 1) : caps_.InsertChar;
    AppendUtf8(out, left.Glyph);
  }
  shown_[at - 1] = {{left.Glyph, pen_, left.BackgroundOnly}, true};
  cursorKnown_ = false;  // inserting may or may not have moved it
}

void TerminalWriter::SetLook(const TerminalCell& cell, std::string& out) {
  if (PenShows(cell)) return;
  auto [bytes, pen] = LookFor(cell);
  out += bytes;
  pen_ = pen;
  penKnown_ = true;
}

std::pair<std::string, TerminalLook> TerminalWriter::LookFor(const TerminalCell& cell) const {
  std::string out;
  TerminalLook pen = pen_;
  TerminalLook want = cell.Look;
  auto keepPen = [&] {
    if (cell.BackgroundOnly) {
      want.Foreground = pen.Foreground;
      want.Bold = pen.Bold;
    }
  };
  if (penKnown_) keepPen();
  // Attributes and the terminal's own colours come back only through sgr0, which ends all of them.
  bool reset = !penKnown_ || (pen.Bold && !want.Bold) || (pen.Reverse && !want.Reverse) ||
               (want.Foreground < 0 && pen.Foreground >= 0) || (want.Background < 0 && pen.Background >= 0);
  if (reset) {
    out += caps_.AttributesOff;
    pen = TerminalLook{};
    want = cell.Look;
    keepPen();
  }
  if (want.Bold && !pen.Bold) out += caps_.Bold;
  if (want.Reverse && !pen.Reverse) out += caps_.Reverse;
  if (want.Foreground != pen.Foreground) out += Expanded(Foreground, want.Foreground);
  if (want.Background != pen.Background) out += Expanded(Background, want.Background);
  return {out, want};
}

const std::string& TerminalWriter::Expanded(Expansion kind, int first, int second) const {
  const std::string* capabilities[Kinds] = {&caps_.CursorAddress, &caps_.ColumnAddress, &caps_.RowAddress,
                                            &caps_.LeftBy,        &caps_.RightBy,       &caps_.UpBy,
                                            &caps_.DownBy,        &caps_.Foreground,    &caps_.Background};
  const std::string& capability = *capabilities[kind];
  std::vector<std::string>& kept = expansions_[kind];
  // Kept for the cells tracked: addresses and columns and rows counted from its corner.
  int at = kind == Address    ? (first - area_.Top) * area_.Columns + (second - area_.Left)
           : kind == ToColumn ? first - area_.Left
           : kind == ToRow    ? first - area_.Top
                              : first;
  bool inside = kind == Address ? Tracked(second, first) : at >= 0;
  auto index = static_cast<size_t>(at);
  if (!inside || first < 0 || second < 0 || index >= kept.size()) return uncached_ = Expand(capability, first, second);
  if (kept[index].empty()) kept[index] = Expand(capability, first, second);
  return kept[index];
}

std::optional<std::string> TerminalWriter::Counted(Expansion kind, int n) const {
  const std::string& way = Expanded(kind, n);
  if (way.empty()) return std::nullopt;
  return way;
}

void TerminalWriter::Advance(int cells) {
  cursorColumn_ += cells;
  // After the last column the cursor waits there, wraps or stays, as the terminal does it: the next
  // move is an absolute one.
  if (cursorColumn_ >= columns_) cursorKnown_ = false;
}

void TerminalWriter::MoveTo(int column, int row, std::string& out) {
  if (cursorKnown_ && cursorColumn_ == column && cursorRow_ == row) return;
  if (!caps_.MovesWithAttributes && penKnown_ && (pen_.Bold || pen_.Reverse)) {
    out += caps_.AttributesOff;  // such a terminal may smear the attribute along the way
    pen_ = TerminalLook{};
  }
  std::optional<std::string> best = Way(column, row);
  if (!best) return;  // a terminal without cursor addressing is refused before it gets here
  out += *best;
  cursorColumn_ = column;
  cursorRow_ = row;
  cursorKnown_ = true;
}

// The shortest move from the cursor to the cell.
std::optional<std::string> TerminalWriter::Way(int column, int row) const {
  std::optional<std::string> best;
  if (!caps_.CursorAddress.empty()) best = Expanded(Address, row, column);
  if (cursorKnown_) {
    size_t within = best ? best->size() : SIZE_MAX;
    if (row == cursorRow_) {
      Keep(best, Horizontal(cursorColumn_, column, row, within));
    } else if (std::optional<std::string> vertical = Vertical(cursorRow_, row)) {
      if (std::optional<std::string> horizontal = Horizontal(cursorColumn_, column, row, within))
        Keep(best, *vertical + *horizontal);
    }
    if (!caps_.CarriageReturn.empty() && column < cursorColumn_) {
      std::optional<std::string> vertical = row == cursorRow_ ? std::string() : Vertical(cursorRow_, row);
      std::optional<std::string> horizontal = Horizontal(0, column, row, within);
      if (vertical && horizontal) Keep(best, caps_.CarriageReturn + *vertical + *horizontal);
    }
  }
  return best;
}

std::optional<std::string> TerminalWriter::Horizontal(int from, int to, int row, size_t within) const {
  if (from == to) return std::string();
  std::optional<std::string> best;
  if (to < from) {
    Keep(best, Repeated(caps_.Left, from - to, within));
    Keep(best, Counted(LeftBy, from - to));
  } else {
    Keep(best, Repeated(caps_.Right, to - from, within));
    Keep(best, Counted(RightBy, to - from));
    Keep(best, Reprint(from, to, row, std::min(within, best ? best->size() : within)));
  }
  Keep(best, Counted(ToColumn, to));
  return best;
}

std::optional<std::string> TerminalWriter::Vertical(int from, int to) const {
  std::optional<std::string> best;
  if (to < from) {
    Keep(best, Repeated(caps_.Up, from - to, SIZE_MAX));
    Keep(best, Counted(UpBy, from - to));
  } else {
    Keep(best, Repeated(caps_.Down, to - from, SIZE_MAX));
    Keep(best, Counted(DownBy, to - from));
  }
  Keep(best, Counted(ToRow, to));
  return best;
}

// The glyphs between, written again as they stand: shorter than a move over one or two cells.
std::optional<std::string> TerminalWriter::Reprint(int from, int to, int row, size_t within) const {
  // Nor is a run of reprinted glyphs joined to a half block on either side.
  auto beside = [&](int column) {
    if (!Tracked(column, row)) return false;
    auto at = static_cast<size_t>(IndexOf(column, row));
    return HalfBlock(shown_[at].Cell.Glyph) || (pendingMark_[at] && HalfBlock(wanted_[at].Glyph));
  };
  if (beside(from - 1) || beside(to)) return std::nullopt;
  std::string glyphs;
  for (int column = from; column < to; ++column) {
    if (!Tracked(column, row)) return std::nullopt;
    const Shown& shown = shown_[static_cast<size_t>(IndexOf(column, row))];
    if (!shown.Known || !PenShows(shown.Cell) || HalfBlock(shown.Cell.Glyph)) return std::nullopt;
    AppendUtf8(glyphs, shown.Cell.Glyph);
    if (glyphs.size() >= within) return std::nullopt;
  }
  return glyphs;
}

}  // namespace zz
