// The window host beside the terminal host, measured from outside: CPU and wake-ups while the main
// menu waits for a choice and while a game runs, the window under an X server of its own (Xvfb).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "hosts/display/rasteriser.h"
#include "hosts/display/sharp_scaler.h"
#include "process_measures.h"
#include "pty/game_play.h"
#include "pty/pty_terminal.h"
#include "pty/screen_texts.h"
#include "xvfb/x_display.h"

namespace zz::test {
namespace {

using namespace std::chrono_literals;

constexpr auto MenuSeconds = 10s;
// Worm 1 starts on level 1 at column 25 going right: at speed 50 it meets the border after about
// 2.7 seconds; the measurement ends before.
constexpr auto GameSeconds = 2s;

// CPU time and voluntary context switches of all the threads of a process: a renderer may draw in
// threads of its own.
double ProcessCpuSeconds(pid_t pid) {
  double total = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task"))
    total += CpuSeconds(static_cast<pid_t>(std::stol(task.path().filename().string())));
  return total;
}

long ProcessWakeups(pid_t pid) {
  long total = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task"))
    total += StatusField(static_cast<pid_t>(std::stol(task.path().filename().string())), "voluntary_ctxt_switches");
  return total;
}

struct Usage {
  double CpuPercent = 0;
  double WakeupsPerSecond = 0;
};

// CPU and voluntary context switches of each of `pids` over the same `duration`, while `pass` lets
// it go by: the load of the machine weighs on all of them alike.
std::vector<Usage> Measure(const std::vector<pid_t>& pids, std::chrono::milliseconds duration,
                           const std::function<void(std::chrono::milliseconds)>& pass) {
  std::vector<double> cpu;
  std::vector<long> wakeups;
  for (pid_t pid : pids) {
    cpu.push_back(ProcessCpuSeconds(pid));
    wakeups.push_back(ProcessWakeups(pid));
  }
  double from = SteadySeconds();
  pass(duration);
  double seconds = SteadySeconds() - from;
  std::vector<Usage> usage;
  for (size_t i = 0; i < pids.size(); ++i)
    usage.push_back({(ProcessCpuSeconds(pids[i]) - cpu[i]) / seconds * 100,
                     static_cast<double>(ProcessWakeups(pids[i]) - wakeups[i]) / seconds});
  return usage;
}

void Print(benchmark::State& state, const std::string& name, const Usage& usage) {
  state.counters[name + "_cpu_percent"] = usage.CpuPercent;
  state.counters[name + "_wakeups_per_s"] = usage.WakeupsPerSecond;
  std::printf("%-28s CPU %6.2f %% of one core, %5.0f wake-ups/s\n", name.c_str(), usage.CpuPercent,
              usage.WakeupsPerSecond);
}

void TerminalHostAtWork(benchmark::State& state) {
  for (auto _ : state) {
    PlayDirectory play;
    PtyTerminal terminal(ZZ_BINARY, play.Path(), Launch{{"--quick"}, {}});
    if (!terminal.WaitForText(16, 3, Welcome, 10s)) return state.SkipWithError("no main menu");
    terminal.Pump(1s);
    auto pump = [&terminal](std::chrono::milliseconds d) { terminal.Pump(d); };
    Print(state, "terminal_menu", Measure({terminal.Pid()}, MenuSeconds, pump)[0]);
    std::string error = StartGame(terminal, {{"Messung"}, 50});
    if (!error.empty()) return state.SkipWithError(error.c_str());
    terminal.Send(" ");
    terminal.Pump(200ms);
    Print(state, "terminal_game", Measure({terminal.Pid()}, GameSeconds, pump)[0]);
  }
}
BENCHMARK(TerminalHostAtWork)->Iterations(1)->Unit(benchmark::kSecond);

// The window host in the menu beside the terminal host in its menu, both measured over the same
// seconds, then the window in a game.
void WindowHostAtWork(benchmark::State& state) {
  for (auto _ : state) {
    XDisplay display;
    if (!display.Ready()) return state.SkipWithError("Xvfb did not start");
    PlayDirectory play;
    WindowedGame game(display, play.Path());
    if (!game.WaitForWindow(10s) || !game.WaitForText(16, 3, Welcome, 10s)) return state.SkipWithError("no main menu");
    PlayDirectory besidePlay;
    PtyTerminal beside(ZZ_BINARY, besidePlay.Path(), Launch{{"--quick"}, {}});
    if (!beside.WaitForText(16, 3, Welcome, 10s)) return state.SkipWithError("no main menu in the terminal");
    beside.Pump(1s);
    auto pump = [&beside](std::chrono::milliseconds d) { beside.Pump(d); };
    std::vector<Usage> menus = Measure({game.Pid(), beside.Pid()}, MenuSeconds, pump);
    Print(state, "window_menu", menus[0]);
    Print(state, "terminal_menu_beside", menus[1]);
    if (menus[1].CpuPercent > 0)
      std::printf("window / terminal CPU in the menu, over the same seconds: %.2f (goal <= 1.0)\n",
                  menus[0].CpuPercent / menus[1].CpuPercent);
    std::string error = StartGameInWindow(game, "Messung", 50);
    if (!error.empty()) return state.SkipWithError(error.c_str());
    game.Key("space");
    std::this_thread::sleep_for(200ms);
    auto sleep = [](std::chrono::milliseconds d) { std::this_thread::sleep_for(d); };
    Print(state, "window_game", Measure({game.Pid()}, GameSeconds, sleep)[0]);
  }
}
BENCHMARK(WindowHostAtWork)->Iterations(1)->Unit(benchmark::kSecond);

// The window's drawing of the pictures the main menu shows, without the X server: the ticker at the
// foot moving on by a letter (10 times a second), and the blink phase of the logo turning (4.4 times
// a second), rasterised and scaled to 720 x 540 as the window shows them on a 1280 x 1024 screen.
class MenuPictures {
 public:
  MenuPictures() {
    for (int row = 1; row <= ScreenRows; ++row)
      for (int column = 1; column <= ScreenColumns; ++column) Put(column, row, Frame(column, row), 0x1F);
    for (int row = LogoTop; row < LogoTop + LogoRows; ++row)
      for (int column = 12; column <= 70; ++column) Put(column, row, column % 6 == 0 ? ' ' : 'Z', 0x9E);
    picture_.Cells = &cells_;
    scaler_.Resize(ShownWidth, ShownHeight, PictureRect{});
    scaler_.DrawChanged(rasteriser_.Pixels(), rasteriser_.Paint(picture_).Lines);
  }

  // The next picture: the ticker moved on, and every `blinkEvery`th one the blink phase turned.
  void Next(int blinkEvery) {
    ++count_;
    for (int column = 2; column < ScreenColumns; ++column)
      Put(column, TickerRow, static_cast<uint8_t>('A' + (column + count_) % 26), 0x1E);
    if (count_ % blinkEvery == 0) picture_.BlinkOn = !picture_.BlinkOn;
    benchmark::DoNotOptimize(scaler_.DrawChanged(rasteriser_.Pixels(), rasteriser_.Paint(picture_).Lines));
  }

 private:
  static constexpr int TickerRow = 24;
  static constexpr int LogoTop = 7;
  static constexpr int LogoRows = 6;
  static uint8_t Frame(int column, int row) {
    if (row == 1 || row == ScreenRows) return 0xCD;
    return column == 1 || column == ScreenColumns ? 0xBA : ' ';
  }
  void Put(int column, int row, uint8_t character, uint8_t attribute) {
    cells_[static_cast<size_t>(VideoMemory::Offset(column, row))] = character;
    cells_[static_cast<size_t>(VideoMemory::Offset(column, row) + 1)] = attribute;
  }

  std::array<uint8_t, ScreenBytes> cells_{};
  TextPicture picture_;
  TextRasteriser rasteriser_;
  SharpScaler scaler_;
  int count_ = 0;
};

void WindowMenuTickerPicture(benchmark::State& state) {
  MenuPictures pictures;
  for (auto _ : state) pictures.Next(1 << 30);
}
BENCHMARK(WindowMenuTickerPicture)->Unit(benchmark::kMicrosecond);

void WindowMenuBlinkPicture(benchmark::State& state) {
  MenuPictures pictures;
  for (auto _ : state) pictures.Next(1);
}
BENCHMARK(WindowMenuBlinkPicture)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zz::test
