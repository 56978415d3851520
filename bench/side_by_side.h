// The figures of the terminal output side by side: this program's, the peers' (nsnake, bsd worm)
// and the lower bound, gathered by the benchmarks as they run and printed as one table at the end.
#pragma once

#include <sys/types.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "pty/pty_terminal.h"

namespace zz::test {

// Write calls a process has made so far (/proc/PID/io, syscw).
inline long WriteCalls(pid_t pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  std::string field;
  long value = -1;
  while (io >> field >> value)
    if (field == "syscw:") return value;
  return -1;
}

// A picture's cells, to tell what the next one changed.
using ScreenCells = std::vector<Cell>;

inline ScreenCells CellsOf(const PtyTerminal& terminal) {
  ScreenCells cells;
  cells.reserve(static_cast<size_t>(terminal.Columns() * terminal.Rows()));
  for (int row = 1; row <= terminal.Rows(); ++row)
    for (int column = 1; column <= terminal.Columns(); ++column) cells.push_back(terminal.CellAt(column, row));
  return cells;
}

// The fewest bytes that could turn `before` into `after`, were every colour already set: each
// changed cell's glyph, and a byte at least for each jump to a cell that is not the one after the
// cell written before it (the first may stand where the cursor is).
inline long LowerBound(const ScreenCells& before, const ScreenCells& after) {
  auto same = [](const Cell& a, const Cell& b) {
    return a.Text == b.Text && a.Foreground == b.Foreground && a.Background == b.Background && a.Bold == b.Bold &&
           a.Reverse == b.Reverse;
  };
  long bytes = 0;
  long runs = 0;
  bool inRun = false;
  for (size_t i = 0; i < after.size() && i < before.size(); ++i) {
    bool changed = !same(before[i], after[i]);
    if (changed) bytes += static_cast<long>(after[i].Text.size());
    if (changed && !inRun) ++runs;
    inRun = changed;
  }
  return bytes + (runs > 1 ? runs - 1 : 0);
}

namespace figure {
inline constexpr const char* HorizontalStep = "bytes per straight step, horizontal";
inline constexpr const char* VerticalStep = "bytes per straight step, vertical";
inline constexpr const char* WritesPerStep = "write calls per step";
inline constexpr const char* PlayCpu = "CPU in play, % of one core";
inline constexpr const char* MenuBytes = "menu output, bytes per second";
inline constexpr const char* MenuCpu = "CPU in the menu, % of one core";
// The order of the table.
inline constexpr const char* All[] = {HorizontalStep, VerticalStep, WritesPerStep, PlayCpu, MenuBytes, MenuCpu};
}  // namespace figure

class SideBySide {
 public:
  static constexpr const char* Ours = "ZickZack";
  static constexpr const char* Nsnake = "nsnake";
  static constexpr const char* BsdWorm = "bsd worm";
  static constexpr const char* Bound = "lower bound";

  void Set(const std::string& figure, const std::string& who, double value) { values_[figure][who] = value; }

  ~SideBySide() {
    if (values_.empty()) return;
    std::printf("\nterminal output side by side (80 x 25 pseudo-terminal, TERM=xterm-256color):\n");
    std::printf("%-34s %10s %10s %10s %12s\n", "", Ours, Nsnake, BsdWorm, Bound);
    for (const std::string figure : figure::All) {
      std::printf("%-34s", figure.c_str());
      for (const char* who : {Ours, Nsnake, BsdWorm, Bound}) {
        auto found = values_[figure].find(who);
        if (found == values_[figure].end() || std::isnan(found->second)) std::printf(" %*s", who == Bound ? 12 : 10, "-");
        else std::printf(" %*.*f", who == Bound ? 12 : 10, found->second < 10 ? 2 : 1, found->second);
      }
      std::printf("\n");
    }
  }

 private:
  std::map<std::string, std::map<std::string, double>> values_;
};

// One table for the whole run, printed when the benchmarks have ended.
inline SideBySide Figures;


}  // namespace zz::test
