// The cheapest encoding a search finds for the few cells a picture changes: every order of writing
// them, each reached with the cheapest cursor motion the terminfo entry offers from where the
// cursor stands (cup, hpa, vpa, relative moves, backspace, carriage return, or writing over cells
// already right in the pen's colours) and the colour changes each cell needs.
#pragma once

#include <algorithm>
#include <climits>
#include <map>
#include <tuple>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "hosts/terminal/terminal_capabilities.h"
#include "pty/pty_terminal.h"
#include "side_by_side.h"

namespace zz::test {

// Where the search stands before a picture: the cursor (from 1) and the pen's look.
struct WriterState {
  int Column = 1;
  int Row = 1;
  Cell Pen;
};

inline WriterState StateOf(const PtyTerminal& terminal) {
  auto [column, row] = terminal.CursorPosition();
  return {column, row, terminal.Pen()};
}

class CheapestEncoding {
 public:
  // More changed cells than this and the search is not tried (2^n orders of subsets).
  static constexpr size_t MostCells = 12;

  CheapestEncoding(TerminalCapabilities caps, int columns) : caps_(std::move(caps)), columns_(columns) {}

  // The fewest bytes found that turn `before` into `after` from `state`; nothing where too many
  // cells changed for the search.
  std::optional<long> Bytes(const ScreenCells& before, const ScreenCells& after, const WriterState& state) const {
    std::vector<int> changed;
    for (size_t i = 0; i < after.size() && i < before.size(); ++i)
      if (!Shows(before[i], after[i])) changed.push_back(static_cast<int>(i));
    if (changed.empty()) return 0;
    if (changed.size() > MostCells) return std::nullopt;
    const size_t n = changed.size();
    const size_t full = (size_t{1} << n) - 1;
    auto bitOf = [&](int index) -> size_t {
      auto at = std::find(changed.begin(), changed.end(), index);
      return at == changed.end() ? 0 : size_t{1} << (at - changed.begin());
    };
    // For each set of cells written: the cheapest cost by the last cell written and the pen's look
    // after it (a blank leaves the foreground as it found it).
    std::vector<std::map<std::pair<size_t, PenKey>, long>> best(full + 1);
    Place start{state.Column - 1, state.Row - 1, false};
    for (size_t first = 0; first < n; ++first) {
      const Cell& cell = after[changed[first]];
      Cell pen = PenAfter(state.Pen, cell);
      best[size_t{1} << first][{first, KeyOf(pen)}] =
          Motion(start, changed[first], before, after, 0, state.Pen, bitOf) + Write(state.Pen, cell);
    }
    for (size_t mask = 1; mask <= full; ++mask)
      for (const auto& [reached, so_far] : best[mask]) {
        size_t last = reached.first;
        Cell pen = LookOf(reached.second);
        Place at = After(changed[last]);
        for (size_t next = 0; next < n; ++next) {
          if (mask >> next & 1) continue;
          const Cell& cell = after[changed[next]];
          long cost = so_far + Motion(at, changed[next], before, after, mask, pen, bitOf) + Write(pen, cell);
          auto [slot, fresh] = best[mask | size_t{1} << next].try_emplace({next, KeyOf(PenAfter(pen, cell))}, cost);
          if (!fresh) slot->second = std::min(slot->second, cost);
        }
      }
    long cheapest = LONG_MAX;
    for (const auto& [reached, cost] : best[full]) cheapest = std::min(cheapest, cost);
    return cheapest;
  }

 private:
  // A cursor position counted from 0; `pending` once the last column was written and the next
  // character would wrap.
  struct Place {
    int Column;
    int Row;
    bool Pending;
  };

  static bool SameLook(const Cell& a, const Cell& b) {
    return a.Foreground == b.Foreground && a.Background == b.Background && a.Bold == b.Bold && a.Reverse == b.Reverse;
  }
  // A blank shows only its background: its foreground and boldness may be anything.
  static bool Blank(const Cell& cell) { return cell.Text == " " && !cell.Reverse; }
  // Whether `shown` looks like `wanted`.
  static bool Shows(const Cell& shown, const Cell& wanted) {
    if (shown.Text != wanted.Text) return false;
    return Blank(wanted) ? !shown.Reverse && shown.Background == wanted.Background : SameLook(shown, wanted);
  }
  // The look a pen needs to write `cell`: a blank takes the pen's foreground and boldness.
  static Cell Needed(const Cell& pen, const Cell& cell) {
    return Blank(cell) ? Cell{"", pen.Foreground, cell.Background, pen.Bold, false} : cell;
  }
  static Cell PenAfter(const Cell& pen, const Cell& cell) {
    Cell look = Needed(pen, cell);
    look.Text.clear();
    return look;
  }
  using PenKey = std::tuple<int, int, bool, bool>;
  static PenKey KeyOf(const Cell& pen) { return {pen.Foreground, pen.Background, pen.Bold, pen.Reverse}; }
  static Cell LookOf(const PenKey& key) {
    return {"", std::get<0>(key), std::get<1>(key), std::get<2>(key), std::get<3>(key)};
  }

  Place After(int cell) const {
    int column = cell % columns_, row = cell / columns_;
    return column + 1 < columns_ ? Place{column + 1, row, false} : Place{column, row, true};
  }

  static long Length(const std::string& capability) {
    return capability.empty() ? LONG_MAX / 4 : static_cast<long>(capability.size());
  }
  long Expanded(const std::string& capability, int first, int second = 0) const {
    return capability.empty() ? LONG_MAX / 4 : static_cast<long>(Expand(capability, first, second).size());
  }
  // n single steps or one counted move, whichever is shorter.
  long Steps(const std::string& one, const std::string& counted, int n) const {
    long single = one.empty() ? LONG_MAX / 4 : n * static_cast<long>(one.size());
    return std::min(single, Expanded(counted, n));
  }

  // The bytes that give a cell written with pen `pen` its look: colour changes, or sgr0 and the
  // whole look where an attribute or a default colour has to go.
  long Write(const Cell& pen, const Cell& wanted) const {
    long glyph = static_cast<long>(wanted.Text.size());
    Cell cell = Needed(pen, wanted);
    if (SameLook(pen, cell)) return glyph;
    bool reset = (pen.Bold && !cell.Bold) || (pen.Reverse && !cell.Reverse) ||
                 (cell.Foreground < 0 && pen.Foreground >= 0) || (cell.Background < 0 && pen.Background >= 0);
    long bytes = reset ? Length(caps_.AttributesOff) : 0;
    Cell from = reset ? Cell{} : pen;
    if (cell.Bold && !from.Bold) bytes += Length(caps_.Bold);
    if (cell.Reverse && !from.Reverse) bytes += Length(caps_.Reverse);
    if (cell.Foreground >= 0 && cell.Foreground != from.Foreground) bytes += Expanded(caps_.Foreground, cell.Foreground);
    if (cell.Background >= 0 && cell.Background != from.Background) bytes += Expanded(caps_.Background, cell.Background);
    return bytes + glyph;
  }

  // The cheapest motion along one row from `from` to `to`: counted or single moves, hpa, a carriage
  // return and moves right, or writing over cells that are already right in the pen's look.
  template <typename BitOf>
  long Across(int from, int to, int row, bool pending, const ScreenCells& before, const ScreenCells& after,
              size_t written, const Cell& pen, BitOf bitOf) const {
    if (from == to && !pending) return 0;
    long best = Expanded(caps_.ColumnAddress, to);
    if (to < from) best = std::min(best, Steps(caps_.Left, caps_.LeftBy, from - to));
    if (to > from) best = std::min(best, Steps(caps_.Right, caps_.RightBy, to - from));
    if (to == from) best = std::min(best, Length(caps_.Left) + Length(caps_.Right));
    long home = Length(caps_.CarriageReturn);
    if (to > 0) home += Steps(caps_.Right, caps_.RightBy, to);
    best = std::min(best, home);
    if (to > from && !pending) {
      long over = 0;
      for (int column = from; column < to && over < best; ++column) {
        int cell = row * columns_ + column;
        bool right = (bitOf(cell) & written) != 0 || Shows(before[cell], after[cell]);
        bool inPen = SameLook(Needed(pen, after[cell]), pen);
        over = right && inPen ? over + static_cast<long>(after[cell].Text.size()) : LONG_MAX / 4;
      }
      best = std::min(best, over);
    }
    return best;
  }

  template <typename BitOf>
  long Motion(const Place& at, int cell, const ScreenCells& before, const ScreenCells& after, size_t written,
              const Cell& pen, BitOf bitOf) const {
    int column = cell % columns_, row = cell / columns_;
    long best = Expanded(caps_.CursorAddress, row, column);
    long across = Across(at.Column, column, row, at.Pending, before, after, written, pen, bitOf);
    if (row == at.Row) return std::min(best, across);
    long up = row < at.Row ? Steps(caps_.Up, caps_.UpBy, at.Row - row) : LONG_MAX / 4;
    long down = row > at.Row ? Steps(caps_.Down, caps_.DownBy, row - at.Row) : LONG_MAX / 4;
    long vertical = std::min({up, down, Expanded(caps_.RowAddress, row)});
    // A vertical move clears a pending wrap; the column stays.
    long acrossAfter = Across(at.Column, column, row, false, before, after, written, pen, bitOf);
    return std::min(best, vertical + acrossAfter);
  }

  TerminalCapabilities caps_;
  int columns_;
};

}  // namespace zz::test
