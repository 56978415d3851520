// Keeps what the terminal shows (its cells, the colours and attributes it writes in, where its cursor
// stands) from one picture to the next, and turns what is to change into the fewest bytes its
// terminfo entry allows.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "hosts/terminal/terminal_capabilities.h"
#include "hosts/terminal/terminal_cell.h"

namespace zz {

// Where the cursor stands (counted from 0).
struct TerminalPoint {
  int Column = 0;
  int Row = 0;
  bool operator==(const TerminalPoint&) const = default;
};

// A rectangle of the terminal's cells (counted from 0).
struct TerminalArea {
  int Left = 0;
  int Top = 0;
  int Columns = 0;
  int Rows = 0;
};

// What the writer knows of the terminal besides its cells; nothing where it does not know.
struct TerminalState {
  std::optional<TerminalLook> Pen;       // the look the next glyph is written in
  std::optional<TerminalPoint> Cursor;   // where the next glyph goes
};

class TerminalWriter {
 public:
  explicit TerminalWriter(TerminalCapabilities caps);

  // A terminal of this size whose cells, look and cursor are not known yet. Only the cells of
  // `tracked` are kept and drawn (the rest the clear leaves as it leaves them), so that what the
  // writer holds grows with what is drawn, not with the terminal.
  void Resize(int columns, int rows, TerminalArea tracked);
  void Resize(int columns, int rows);  // every cell tracked
  // What the terminal shows is no longer known (after a stop, or another program wrote to it): the
  // next picture clears it and draws every cell that the clear did not leave as it is to be.
  void Forget();
  // Whether the next picture starts from a cleared terminal.
  bool Fresh() const { return fresh_; }
  // What a clear is to leave where the terminal fills it with the colours set (bce).
  void SetBlank(TerminalLook look) { blank_ = look; }
  // Repeats (rep) from now on, once the terminal has shown that it has them; empty: without.
  void UseRepeat(std::string repeat) { caps_.Repeat = std::move(repeat); }

  // The cell at `column`, `row` (counted from 0) is to show `cell`. Cells not put keep what they show.
  void Put(int column, int row, TerminalCell cell);
  // Where the cursor is to be seen at the end of the picture, if at all.
  void PlaceCursor(bool visible, int column = 0, int row = 0);
  // Appends the bytes that turn the last picture into this one.
  void Finish(std::string& out);

  // What the writer takes the cell to show; nothing where it does not know.
  std::optional<TerminalCell> ShownAt(int column, int row) const;
  TerminalState State() const;
  // Takes the pen and the cursor to be as `state` says (where a test starts from).
  void Assume(const TerminalState& state);

 private:
  struct Shown {
    TerminalCell Cell;
    bool Known = false;
  };
  enum class Visibility : uint8_t { Unknown, Shown, Hidden };

  bool Tracked(int column, int row) const {
    return column >= area_.Left && row >= area_.Top && column - area_.Left < area_.Columns &&
           row - area_.Top < area_.Rows;
  }
  int IndexOf(int column, int row) const { return (row - area_.Top) * area_.Columns + (column - area_.Left); }
  bool Shows(const Shown& shown, const TerminalCell& cell) const;
  bool PenShows(const TerminalCell& cell) const;  // the glyph written with the pen as it is shows `cell`
  bool BottomRightTrap(int index) const;
  void ClearScreen(std::string& out);
  // Pictures of at most this many changed cells are written nearest first.
  static constexpr size_t NearestFirstCells = 16;
  void WriteNearestFirst(std::string& out);
  void WriteInReadingOrder(std::string& out);
  size_t EntryBytes(int index) const;
  void WriteFrom(int index, std::string& out);
  void WriteBottomRight(std::string& out);
  static bool HalfBlock(char32_t glyph);
  std::string RunBreak(int column, int row) const;
  void SetLook(const TerminalCell& cell, std::string& out);
  // The bytes that give the pen the cell's look, and the pen they leave.
  std::pair<std::string, TerminalLook> LookFor(const TerminalCell& cell) const;
  void WriteGlyph(char32_t glyph, std::string& out);
  void MoveTo(int column, int row, std::string& out);
  std::optional<std::string> Way(int column, int row) const;
  void Advance(int cells);
  std::optional<std::string> Horizontal(int from, int to, int row, size_t within) const;
  std::optional<std::string> Vertical(int from, int to) const;
  std::optional<std::string> Reprint(int from, int to, int row, size_t within) const;
  // A parameterised capability expanded once and kept: the same moves and colours come again and
  // again, and tiparm parses its string each time.
  enum Expansion : uint8_t { Address, ToColumn, ToRow, LeftBy, RightBy, UpBy, DownBy, Foreground, Background, Kinds };
  const std::string& Expanded(Expansion kind, int first, int second = 0) const;
  std::optional<std::string> Counted(Expansion kind, int n) const;

  TerminalCapabilities caps_;
  mutable std::array<std::vector<std::string>, Kinds> expansions_;
  mutable std::string uncached_;
  int columns_ = 0;
  int rows_ = 0;
  TerminalArea area_;  // the cells kept
  std::vector<Shown> shown_;          // per cell, what the terminal shows
  std::vector<TerminalCell> wanted_;  // per cell, what this picture puts there
  std::vector<uint8_t> pendingMark_;  // per cell, whether it is in pending_
  std::vector<int> pending_;          // the cells this picture changes
  bool fresh_ = true;
  TerminalLook blank_;
  TerminalLook pen_;
  bool penKnown_ = false;
  int cursorColumn_ = 0;
  int cursorRow_ = 0;
  bool cursorKnown_ = false;
  size_t printedTo_ = SIZE_MAX;  // where in this picture's bytes the last glyph ended
  char32_t printedGlyph_ = 0;
  Visibility visibility_ = Visibility::Unknown;
  bool cursorWanted_ = false;
  int wantedColumn_ = 0;
  int wantedRow_ = 0;
};

}  // namespace zz
