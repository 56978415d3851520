// A played game measured from outside, in a pseudo-terminal: the tick period against the nominal
// wait at three speeds, the CPU the game takes, and the bytes written to the terminal per tick.
//
// The worm is steered round a loop on the open first level; each tick is seen the moment the
// terminal shows the head's new point, and its bytes are those that came since the tick before.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string_view>
#include <string>
#include <utility>
#include <vector>

#include "cheapest_encoding.h"
#include "process_measures.h"
#include "pty/game_play.h"
#include "pty/pty_terminal.h"
#include "pty/screen_texts.h"
#include "side_by_side.h"

namespace zz::test {
namespace {

using namespace std::chrono_literals;

constexpr int TicksPerSpeed = 250;
// The first ticks after the level's start box are left out of the statistics and shown apart: the
// picture that takes the box away starts the frame interval that the first head move then waits out.
constexpr size_t StartTicks = 10;

enum class Direction { Right, Left, Up, Down };

VTermKey KeyFor(Direction direction) {
  switch (direction) {
    case Direction::Right: return VTERM_KEY_RIGHT;
    case Direction::Left: return VTERM_KEY_LEFT;
    case Direction::Up: return VTERM_KEY_UP;
    default: return VTERM_KEY_DOWN;
  }
}

// A field point: a cell and its half, 0 the lower, 1 the upper.
struct HeadPoint {
  int Column = 25;  // worm 1's start on level 1, moving right
  int Row = 13;
  int Half = 0;
};

// Where one tick takes the head and the glyph its cell then shows, as long as the worm touches none
// of its own points on the way (the loop below keeps its sides apart).
struct Move {
  HeadPoint To;
  const char* Glyph;
};

Move Step(HeadPoint from, Direction direction) {
  HeadPoint to = from;
  switch (direction) {
    case Direction::Right: ++to.Column; break;
    case Direction::Left: --to.Column; break;
    case Direction::Up:
      if (from.Half == 0) return {{from.Column, from.Row, 1}, "█"};
      return {{from.Column, from.Row - 1, 0}, "▄"};
    case Direction::Down:
      if (from.Half == 1) return {{from.Column, from.Row, 0}, "█"};
      return {{from.Column, from.Row + 1, 1}, "▀"};
  }
  return {to, to.Half == 0 ? "▄" : "▀"};
}

bool Shows(const PtyTerminal& terminal, const Move& move) {
  Cell cell = terminal.CellAt(move.To.Column, move.To.Row);
  if (std::string_view(move.Glyph) == "█") return WholeColour(cell) == XtermWorm1;
  return cell.Foreground == XtermWorm1 && cell.Text == move.Glyph;
}

// The loop: right along row 13 from the start, then round columns 10 to 70 and rows 6 to 21. Its
// sides are 60 and 30 points long, so even a worm grown to its longest (170) never meets its tail,
// and a turn taken a few ticks late still leaves room before the border.
std::optional<Direction> CornerTurn(HeadPoint head, Direction direction) {
  if (direction == Direction::Right && head.Column >= 70) return Direction::Up;
  if (direction == Direction::Up && head.Row <= 6) return Direction::Left;
  if (direction == Direction::Left && head.Column <= 10) return Direction::Down;
  if (direction == Direction::Down && head.Row >= 21) return Direction::Right;
  return std::nullopt;
}

// The digit due, from the score on level 1 of a game without a lost life: digits 1 to k give
// k (k + 1) / 2 points. 0 when the score says nothing clear.
int DueDigit(const PtyTerminal& terminal) {
  std::string text = terminal.TextAt(58, 1, 5);
  int score = 0;
  try {
    score = std::stoi(text);
  } catch (...) {
    return 0;
  }
  for (int k = 0; k <= 8; ++k)
    if (k * (k + 1) / 2 == score) return k + 1;
  return 0;
}

// One tick as the terminal showed it.
struct Tick {
  double At;         // seconds, when the head's new point arrived
  size_t OutputEnd;  // bytes of output received by then
  Direction Moved;
  int Due;           // the digit due after this tick: its wait depends on it
  bool Single;       // one tick after the one before (not two in one picture)
  long Bound;        // the fewest bytes that could have shown it (see LowerBound)
  std::optional<long> Cheapest;  // the cheapest encoding the search found for it
};

// The search over the terminal type the benchmarks run the program in.
const CheapestEncoding& Search() {
  static const CheapestEncoding search(*ReadTerminfo("xterm-256color"), 80);
  return search;
}

// Plays from the level's start box: steers round the loop until `count` ticks were seen.
std::vector<Tick> PlayLoop(PtyTerminal& terminal, int count, std::string& error) {
  struct Candidate {
    Direction First;
    Direction Second;
    int Steps;
  };
  std::vector<Tick> ticks;
  ScreenCells screen = CellsOf(terminal);
  WriterState writer = StateOf(terminal);
  HeadPoint head;
  Direction direction = Direction::Right;
  Direction wanted = direction;  // differs from `direction` while a turn asked for is not yet seen
  terminal.Send(" ");
  while (static_cast<int>(ticks.size()) < count) {
    // The turn is taken in the next tick, or later if its key came too late for it; one picture may
    // hold two ticks (a new digit drawn over the head hides one).
    std::vector<Candidate> candidates = {{direction, direction, 1}, {wanted, wanted, 1}, {direction, direction, 2},
                                         {direction, wanted, 2}, {wanted, wanted, 2}};
    auto landing = [&](const Candidate& c) {
      Move first = Step(head, c.First);
      return c.Steps == 1 ? first : Step(first.To, c.Second);
    };
    std::optional<Candidate> seen;
    bool shown = terminal.WaitUntil([&] {
      for (const Candidate& c : candidates)
        if (Shows(terminal, landing(c))) {
          seen = c;
          return true;
        }
      return false;
    }, 2s);
    if (!shown) {
      error = "the head was lost after " + std::to_string(ticks.size()) + " ticks\n" + terminal.Dump();
      return ticks;
    }
    double at = SteadySeconds();
    head = landing(*seen).To;
    direction = seen->Steps == 1 ? seen->First : seen->Second;
    ScreenCells now = CellsOf(terminal);
    ticks.push_back({at, terminal.Output().size(), direction, DueDigit(terminal), seen->Steps == 1,
                     LowerBound(screen, now), Search().Bytes(screen, now, writer)});
    screen = std::move(now);
    writer = StateOf(terminal);
    if (wanted == direction) {
      if (std::optional<Direction> corner = CornerTurn(head, direction)) {
        wanted = *corner;
        terminal.PressKey(KeyFor(wanted));
      }
    }
  }
  return ticks;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double Quantile(std::vector<double> values, double q) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[static_cast<size_t>(q * static_cast<double>(values.size() - 1))];
}

// The tick's wait in units of a millisecond: the speed less half the digit due, halves rounded up.
int NominalWait(int speed, int due) { return std::max(0, speed - static_cast<int>(std::lround(due / 2.0))); }

// The bytes of ticks of one kind, and the fewest that could have shown the same ticks (see LowerBound).
struct ByteCounts {
  std::vector<double> Written;
  std::vector<double> Bound;
  std::vector<double> Cheapest;  // where the search gave up, the bytes written stand in
  int PastSearch = 0;            // ticks that changed too many cells for the search
};

struct BytesPerTick {
  ByteCounts Right;
  ByteCounts Left;
  ByteCounts Vertical;
  ByteCounts& Of(Direction direction) {
    if (direction == Direction::Right) return Right;
    return direction == Direction::Left ? Left : Vertical;
  }
};

// Periods and bytes of the ticks that follow one another directly; the ticks that ran over a digit
// write the score and the next digit besides, and are left out of the bytes.
void Report(benchmark::State& state, int speed, const std::vector<Tick>& ticks, double cpuPercent,
            double wakeupsPerSecond, BytesPerTick& bytes) {
  std::vector<double> periods, errors, ratios;
  std::string startPeriods;
  int digits = 0;
  for (size_t i = 1; i < ticks.size(); ++i) {
    const Tick& before = ticks[i - 1];
    const Tick& tick = ticks[i];
    if (!tick.Single || before.Due == 0 || tick.Due == 0) continue;
    double period = (tick.At - before.At) * 1000;
    double nominal = NominalWait(speed, before.Due);
    if (i <= StartTicks) {
      char text[16];
      std::snprintf(text, sizeof text, " %.1f", period);
      startPeriods += text;
      continue;
    }
    periods.push_back(period);
    errors.push_back(period - nominal);
    ratios.push_back(period / nominal - 1);
    if (tick.Due != before.Due) {
      ++digits;
      continue;
    }
    ByteCounts& counts = bytes.Of(tick.Moved);
    counts.Written.push_back(static_cast<double>(tick.OutputEnd - before.OutputEnd));
    counts.Bound.push_back(static_cast<double>(tick.Bound));
    counts.Cheapest.push_back(static_cast<double>(tick.Cheapest.value_or(counts.Written.back())));
    counts.PastSearch += tick.Cheapest ? 0 : 1;
  }
  double medianError = Median(errors);
  std::vector<double> spread;
  for (double error : errors) spread.push_back(std::abs(error - medianError));
  std::vector<double> offNominal;
  for (double error : errors) offNominal.push_back(std::abs(error));
  double medianPercent = Median(ratios) * 100;
  double jitterP95 = Quantile(spread, 0.95);
  double jitterMax = Quantile(spread, 1.0);
  std::string name = "speed" + std::to_string(speed);
  state.counters[name + "_median_ms"] = Median(periods);
  state.counters[name + "_median_error_percent"] = medianPercent;
  state.counters[name + "_jitter_p95_ms"] = jitterP95;
  state.counters[name + "_cpu_percent"] = cpuPercent;
  std::printf(
      "speed %3d: %zu tick periods, nominal %d ms (digit 1): median %.3f ms, %+.3f %% off nominal (goal within 1 %%);\n"
      "           jitter |period - median| p95 %.3f ms, max %.3f ms (goal within 1 ms); |period - nominal| p95 %.3f ms;\n"
      "           the first periods after the start box:%s ms;\n"
      "           CPU %.3f %% of one core (goal < 0.3 %% at speed 50), %.0f wake-ups/s; %d digits run over\n",
      speed, periods.size(), NominalWait(speed, 1), Median(periods), medianPercent, jitterP95, jitterMax,
      Quantile(offNominal, 0.95), startPeriods.c_str(), cpuPercent, wakeupsPerSecond, digits);
}

double Mean(const std::vector<double>& values) {
  double sum = 0;
  for (double value : values) sum += value;
  return values.empty() ? 0 : sum / static_cast<double>(values.size());
}

void PrintBytes(benchmark::State& state, const BytesPerTick& bytes) {
  struct Kind {
    const char* Name;
    const char* Figure;
    const ByteCounts& Counts;
  };
  std::printf("bytes written per tick (goal <= 40 on average), beside the fewest that could show the same ticks "
              "with every colour already set:\n");
  for (const Kind& kind : {Kind{"right", figure::RightStep, bytes.Right}, Kind{"left", figure::LeftStep, bytes.Left},
                           Kind{"vertical", figure::VerticalStep, bytes.Vertical}}) {
    const std::vector<double>& written = kind.Counts.Written;
    state.counters[std::string("bytes_per_tick_") + kind.Name] = Mean(written);
    std::printf("  %-8s %5.1f (median %.0f, max %.0f, %zu ticks), the fewest %.1f, the cheapest found %.1f"
                " (%d past the search)\n",
                kind.Name, Mean(written), Median(written), Quantile(written, 1.0), written.size(),
                Mean(kind.Counts.Bound), Mean(kind.Counts.Cheapest), kind.Counts.PastSearch);
    Figures.Set(kind.Figure, SideBySide::Ours, Mean(written));
    Figures.Set(kind.Figure, SideBySide::Bound, Mean(kind.Counts.Bound));
    Figures.Set(kind.Figure, SideBySide::Cheapest, Mean(kind.Counts.Cheapest));
  }
}

// One program: a game at each speed, abandoned after its ticks, then the next from the main menu.
void PlayedGame(benchmark::State& state) {
  for (auto _ : state) {
    PlayDirectory play;
    PtyTerminal terminal(ZZ_BINARY, play.Path());
    if (!terminal.WaitForText(16, 3, Welcome, 25s)) {
      state.SkipWithError("no main menu");
      return;
    }
    BytesPerTick bytes;
    for (int speed : {20, 50, 100}) {
      std::string error = StartGame(terminal, {{"Messung"}, speed});
      if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
      }
      pid_t pid = terminal.Pid();
      long writesBefore = WriteCalls(pid);
      double cpuBefore = CpuSeconds(pid);
      long wakeupsBefore = StatusField(pid, "voluntary_ctxt_switches");
      double from = SteadySeconds();
      std::vector<Tick> ticks = PlayLoop(terminal, TicksPerSpeed + static_cast<int>(StartTicks) + 1, error);
      double seconds = SteadySeconds() - from;
      double cpuPercent = (CpuSeconds(pid) - cpuBefore) / seconds * 100;
      double wakeups = static_cast<double>(StatusField(pid, "voluntary_ctxt_switches") - wakeupsBefore) / seconds;
      if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
      }
      Report(state, speed, ticks, cpuPercent, wakeups, bytes);
      double ticksPerSecond = static_cast<double>(ticks.size()) / seconds;
      Figures.Set(speed == 20 ? figure::WakeupsPerStep20 : speed == 50 ? figure::WakeupsPerStep50 : figure::WakeupsPerStep100,
                  SideBySide::Ours, wakeups / ticksPerSecond);
      if (speed == 50) {
        Figures.Set(figure::PlayCpu, SideBySide::Ours, cpuPercent);
        Figures.Set(figure::CpuPerStep, SideBySide::Ours, cpuPercent / 100 / ticksPerSecond * 1e6);
        Figures.Set(figure::WritesPerStep, SideBySide::Ours,
                    static_cast<double>(WriteCalls(pid) - writesBefore) / static_cast<double>(ticks.size()));
      }
      error = AbandonGame(terminal);
      if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
      }
    }
    PrintBytes(state, bytes);
    terminal.Send("v");
    terminal.WaitForExit(5s);
  }
}
BENCHMARK(PlayedGame)->Iterations(1)->Unit(benchmark::kSecond);

// Two players on level 1: the worms start on row 13 facing each other, 30 columns apart. The ticks
// before they meet are measured as pictures, each burst of output one tick.
void TwoPlayerTicks(benchmark::State& state) {
  constexpr int Skipped = 2;   // the start box taken away, the first move
  constexpr int Measured = 10;
  for (auto _ : state) {
    PlayDirectory play;
    PtyTerminal terminal(ZZ_BINARY, play.Path(), Launch{{"--quick"}, {}});
    if (!terminal.WaitForText(16, 3, Welcome, 10s)) return state.SkipWithError("no main menu");
    std::string error = StartGame(terminal, {{"Erster", "Zweiter"}, 50});
    if (!error.empty()) return state.SkipWithError(error.c_str());
    ScreenCells screen = CellsOf(terminal);
    WriterState writer = StateOf(terminal);
    terminal.Send(" ");
    std::vector<double> written, bound, cheapest;
    int pastSearch = 0;
    size_t seen = terminal.Output().size();
    for (int tick = 0; tick < Skipped + Measured;) {
      terminal.Pump(1ms);
      if (terminal.Output().size() == seen) continue;
      // The burst is over once the terminal has been quiet for a while: a tick is 49 ms.
      size_t from = seen;
      do {
        seen = terminal.Output().size();
        terminal.Pump(10ms);
      } while (terminal.Output().size() != seen);
      ScreenCells now = CellsOf(terminal);
      if (tick++ >= Skipped) {
        written.push_back(static_cast<double>(seen - from));
        bound.push_back(static_cast<double>(LowerBound(screen, now)));
        std::optional<long> found = Search().Bytes(screen, now, writer);
        cheapest.push_back(static_cast<double>(found.value_or(static_cast<long>(written.back()))));
        pastSearch += found ? 0 : 1;
      }
      screen = std::move(now);
      writer = StateOf(terminal);
    }
    std::printf("two-player ticks: %.1f bytes each (median %.0f, max %.0f, %d ticks), the fewest %.1f, the cheapest "
                "found %.1f (%d past the search)\n",
                Mean(written), Median(written), Quantile(written, 1.0), Measured, Mean(bound), Mean(cheapest),
                pastSearch);
    state.counters["bytes_per_two_player_tick"] = Mean(written);
    Figures.Set(figure::TwoPlayerTick, SideBySide::Ours, Mean(written));
    Figures.Set(figure::TwoPlayerTick, SideBySide::Bound, Mean(bound));
    Figures.Set(figure::TwoPlayerTick, SideBySide::Cheapest, Mean(cheapest));
  }
}
BENCHMARK(TwoPlayerTicks)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace zz::test
