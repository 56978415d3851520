// The figures side by side: this program's, the peers' (nsnake, bsd worm) and the lower bound of the
// terminal output, gathered by the benchmarks as they run and printed as one table at the end.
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
// Each figure with the reference its ratio is taken against and the goal for that ratio (or for
// the figure itself where no reference has one).
struct Row {
  const char* Name;
  const char* Reference;  // SideBySide::Bound, SideBySide::Nsnake, or nullptr: the figure alone
  const char* Goal;
};
inline constexpr const char* RightStep = "bytes per straight step, right";
inline constexpr const char* LeftStep = "bytes per straight step, left";
inline constexpr const char* VerticalStep = "bytes per straight step, vertical";
inline constexpr const char* TwoPlayerTick = "bytes per two-player tick";
inline constexpr const char* WritesPerStep = "write calls per step";
inline constexpr const char* PlayCpu = "CPU in play, % of one core";
inline constexpr const char* CpuPerStep = "CPU per step at speed 50, us";
inline constexpr const char* StepFloor = "  of it a bare wait and write, us";  // step_floor_bench.cpp
inline constexpr const char* WakeupsPerStep20 = "wake-ups per step, speed 20";
inline constexpr const char* WakeupsPerStep50 = "wake-ups per step, speed 50";
inline constexpr const char* WakeupsPerStep100 = "wake-ups per step, speed 100";
inline constexpr const char* MenuBytes = "menu output, bytes per second";
inline constexpr const char* MenuCpu = "CPU in the menu, % of one core";
inline constexpr const char* MenuWakeupsPerPicture = "menu wake-ups per picture";
inline constexpr const char* IdleWakeups = "idle screens, wake-ups per second";
inline constexpr const char* ExecToMenu = "exec to the full menu, ms";
// The order of the table.
inline constexpr Row All[] = {
    {RightStep, "cheapest", nullptr},
    {LeftStep, "cheapest", "<= 1.1"},
    {VerticalStep, "cheapest", nullptr},
    {TwoPlayerTick, "cheapest", "<= 1.2"},
    {WritesPerStep, nullptr, nullptr},
    {PlayCpu, "nsnake", nullptr},
    {CpuPerStep, "nsnake", "<= 80 us"},
    {StepFloor, nullptr, nullptr},
    {WakeupsPerStep20, nullptr, "1"},
    {WakeupsPerStep50, nullptr, "1"},
    {WakeupsPerStep100, nullptr, "1"},
    {MenuBytes, "lower bound", nullptr},
    {MenuCpu, "nsnake", "<= 0.25"},
    {MenuWakeupsPerPicture, nullptr, "<= 1"},
    {IdleWakeups, nullptr, "0"},
    {ExecToMenu, "nsnake", "<= 1.5"},
};
}  // namespace figure

class SideBySide {
 public:
  static constexpr const char* Ours = "ZickZack";
  static constexpr const char* Nsnake = "nsnake";
  static constexpr const char* BsdWorm = "bsd worm";
  static constexpr const char* Bound = "lower bound";
  static constexpr const char* Cheapest = "cheapest";  // what the search found (cheapest_encoding.h)

  void Set(const std::string& figure, const std::string& who, double value) { values_[figure][who] = value; }

  ~SideBySide() {
    if (values_.empty()) return;
    std::printf("\nside by side (80 x 25 pseudo-terminal, TERM=xterm-256color):\n");
    std::printf("%-36s %10s %10s %10s %12s %10s %8s %9s\n", "", Ours, Nsnake, BsdWorm, Bound, Cheapest, "ratio",
                "goal");
    for (const figure::Row& row : figure::All) {
      std::map<std::string, double>& values = values_[row.Name];
      if (values.empty()) continue;
      std::printf("%-36s", row.Name);
      for (const char* who : {Ours, Nsnake, BsdWorm, Bound, Cheapest}) {
        auto found = values.find(who);
        if (found == values.end() || std::isnan(found->second)) std::printf(" %*s", who == Bound ? 12 : 10, "-");
        else std::printf(" %*.*f", who == Bound ? 12 : 10, found->second < 10 ? 2 : 1, found->second);
      }
      auto ours = values.find(Ours);
      auto reference = row.Reference ? values.find(row.Reference) : values.end();
      if (ours != values.end() && reference != values.end() && reference->second > 0)
        std::printf(" %8.2f", ours->second / reference->second);
      else std::printf(" %8s", "-");
      std::printf(" %9s\n", row.Goal ? row.Goal : "");
    }
    std::printf("ratio: ZickZack's against the cheapest encoding found (bytes of a step), the lower bound (menu bytes), or nsnake's\n");
  }

 private:
  std::map<std::string, std::map<std::string, double>> values_;
};

// One table for the whole run, printed when the benchmarks have ended.
inline SideBySide Figures;


}  // namespace zz::test
