// Whole-program measurements in a pseudo-terminal: CPU, wake-ups, output and memory while the main
// menu waits; how closely the calibration and the timed waits keep to the wall clock.
#include <benchmark/benchmark.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <utility>

#include "process_measures.h"
#include "hosts/live/live_host.h"
#include "hosts/terminal/terminal_front_end.h"
#include "platform/machine.h"
#include "pty/pty_terminal.h"
#include "pty/screen_texts.h"
#include "side_by_side.h"
#include "startup/program.h"
#include "timing/delay.h"

namespace zz::test {
namespace {

using namespace std::chrono_literals;

double WallSeconds() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// When a calibration begun at wall time `start` ends, by its own rule: seven times, wait out the
// seconds 57..59, wait for the next second to begin, count through the one after it. The seconds of
// the local time of day are those of UTC, zones differing by whole minutes.
double CalibrationEnd(double start) {
  double t = start;
  for (int i = 0; i < 7; ++i) {
    while (static_cast<long>(std::floor(t)) % 60 >= 57) t = std::floor(t) + 1;
    t = std::floor(t) + 2;
  }
  return t;
}

// Wake-ups a second on the screens that show nothing changing (the high scores, the instructions),
// each entered from the main menu and left with Enter; -1 where one did not show.
double IdleScreenWakeups(PtyTerminal& terminal) {
  constexpr double Seconds = 5;
  long wakeups = 0;
  for (const char* key : {"b", "a"}) {
    terminal.Send(key);
    if (!terminal.WaitUntil([&] { return terminal.TextAt(16, 3, 48) != Welcome; }, 5s)) return -1;
    terminal.Pump(1s);
    long before = StatusField(terminal.Pid(), "voluntary_ctxt_switches");
    terminal.Pump(std::chrono::milliseconds(static_cast<int>(Seconds * 1000)));
    wakeups += StatusField(terminal.Pid(), "voluntary_ctxt_switches") - before;
    terminal.Send("\r");
    if (!terminal.WaitForText(16, 3, Welcome, 5s)) return -1;
  }
  return static_cast<double>(wakeups) / (2 * Seconds);
}

// The calibration and the main menu: how long the calibration lasted against its second boundaries,
// then ten seconds of the menu waiting for a choice.
void MainMenuAtRest(benchmark::State& state) {
  for (auto _ : state) {
    PlayDirectory play;
    double started = WallSeconds();
    PtyTerminal terminal(ZZ_BINARY, play.Path());
    if (!terminal.WaitForText(22, 10, CalibrationText, 5s)) {
      state.SkipWithError("no calibration screen");
      return;
    }
    double shown = WallSeconds();
    if (!terminal.WaitForText(16, 3, Welcome, 25s)) {
      state.SkipWithError("no main menu");
      return;
    }
    double menu = WallSeconds();
    double expectedEnd = CalibrationEnd(started);
    if (CalibrationEnd(shown) != expectedEnd) expectedEnd = CalibrationEnd(shown);  // began on a boundary
    double lateMs = (menu - expectedEnd) * 1000;

    terminal.Pump(1s);
    pid_t pid = terminal.Pid();
    double cpuBefore = CpuSeconds(pid);
    long wakeupsBefore = StatusField(pid, "voluntary_ctxt_switches");
    size_t outputBefore = terminal.Output().size();
    double from = SteadySeconds();
    // Each piece of output the terminal shows is compared with the screen before it.
    ScreenCells before = CellsOf(terminal);
    long bound = 0;
    long pictures = 0;
    terminal.WaitUntil([&] {
      ScreenCells now = CellsOf(terminal);
      long changed = LowerBound(before, now);
      bound += changed;
      if (changed > 0) ++pictures;
      before = std::move(now);
      return SteadySeconds() - from >= 10;
    }, 11s);
    double seconds = SteadySeconds() - from;
    double cpuPercent = (CpuSeconds(pid) - cpuBefore) / seconds * 100;
    double wakeups = static_cast<double>(StatusField(pid, "voluntary_ctxt_switches") - wakeupsBefore) / seconds;
    double bytes = static_cast<double>(terminal.Output().size() - outputBefore) / seconds;
    long rss = StatusField(pid, "VmRSS");
    long peak = StatusField(pid, "VmHWM");
    long own = StatusField(pid, "Private_Clean", "smaps_rollup") + StatusField(pid, "Private_Dirty", "smaps_rollup");
    double wakeupsPerPicture = wakeups * seconds / static_cast<double>(std::max(pictures, 1L));
    double idle = IdleScreenWakeups(terminal);
    terminal.Send("v");
    terminal.WaitForExit(5s);

    state.counters["calibration_s"] = menu - shown;
    state.counters["calibration_late_ms"] = lateMs;
    state.counters["menu_cpu_percent"] = cpuPercent;
    state.counters["menu_wakeups_per_s"] = wakeups;
    state.counters["menu_output_bytes_per_s"] = bytes;
    Figures.Set(figure::MenuBytes, SideBySide::Ours, bytes);
    Figures.Set(figure::MenuBytes, SideBySide::Bound, static_cast<double>(bound) / seconds);
    Figures.Set(figure::MenuCpu, SideBySide::Ours, cpuPercent);
    Figures.Set(figure::MenuWakeupsPerPicture, SideBySide::Ours, wakeupsPerPicture);
    if (idle >= 0) Figures.Set(figure::IdleWakeups, SideBySide::Ours, idle);
    state.counters["rss_kB"] = static_cast<double>(rss);
    state.counters["private_kB"] = static_cast<double>(own);
    std::printf(
        "calibration: menu after %.3f s, %.1f ms after the second boundary its rule ends on "
        "(%.3f %% of its %.0f s)\n"
        "main menu, 10 s at rest: CPU %.3f %% of one core (goal < 0.5 %%), %.1f wake-ups/s for %.1f pictures/s, "
        "%.0f bytes/s of output\n"
        "the high scores and the instructions at rest: %.2f wake-ups/s\n"
        "memory: resident %ld kB, peak %ld kB (goal < 4096 kB), private %ld kB\n",
        menu - shown, lateMs, lateMs / 10 / (expectedEnd - started), expectedEnd - started, cpuPercent,
        wakeups, static_cast<double>(pictures) / seconds, bytes, idle, rss, peak, own);
  }
}
BENCHMARK(MainMenuAtRest)->Iterations(1)->Unit(benchmark::kSecond);

// The missing-level message stands for WaitUnits 3000 with the factor the calibration measured:
// from its appearance to the end of the program.
void MissingLevelMessageWait(benchmark::State& state) {
  for (auto _ : state) {
    PlayDirectory play(9);
    PtyTerminal terminal(ZZ_BINARY, play.Path());
    if (!terminal.WaitForText(15, 12, MissingLevels, 25s)) {
      state.SkipWithError("no missing-level message");
      return;
    }
    double shown = SteadySeconds();
    terminal.WaitForExit(10s);
    double waited = SteadySeconds() - shown;
    state.counters["wait_3000_s"] = waited;
    state.counters["wait_3000_error_percent"] = (waited - 3.0) / 3.0 * 100;
    std::printf("WaitUnits 3000 (missing-level message to exit): %.4f s, %+.3f %% (goal within 1 %%)\n", waited,
                (waited - 3.0) / 3.0 * 100);
  }
}
BENCHMARK(MissingLevelMessageWait)->Iterations(1)->Unit(benchmark::kSecond);

// WaitUnits 1000 on the terminal host, against the wall clock, with the factor a calibration on this
// host measures (its clock answers that many queries per millisecond).
void WaitUnitsAgainstWallClock(benchmark::State& state) {
  for (auto _ : state) {
    int result[2];
    if (pipe(result) != 0) {
      state.SkipWithError("pipe failed");
      return;
    }
    int master = -1;
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 25;
    pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid == 0) {
      setenv("TERM", "xterm-256color", 1);
      LiveHost host(std::make_unique<TerminalFrontEnd>());
      Machine machine(host);
      Program program(machine);
      program.DelayFactor = static_cast<double>(Machine::QueriesPerMillisecond);
      // Measured between two looks at the keyboard, as a game tick sees its wait: there the host
      // has the clocks agree.
      machine.KeyWaiting();
      timespec cpu0{}, cpu1{};
      clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu0);
      double from = SteadySeconds();
      WaitUnits(program.machine, program.DelayFactor, 1000);
      machine.KeyWaiting();
      double waited = SteadySeconds() - from;
      clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu1);
      host.End(nullptr, "");
      double cpu = static_cast<double>(cpu1.tv_sec - cpu0.tv_sec) + static_cast<double>(cpu1.tv_nsec - cpu0.tv_nsec) / 1e9;
      double measured[2] = {waited, cpu};
      ssize_t ignored = write(result[1], measured, sizeof measured);
      (void)ignored;
      _exit(0);
    }
    close(result[1]);
    double measured[2] = {0, 0};
    // The child's screen output has to be read, or it would stop on a full terminal.
    char sink[4096];
    while (read(master, sink, sizeof sink) > 0) {
    }
    ssize_t got = read(result[0], measured, sizeof measured);
    waitpid(pid, nullptr, 0);
    close(master);
    close(result[0]);
    if (got != static_cast<ssize_t>(sizeof measured)) {
      state.SkipWithError("no result from the child");
      return;
    }
    state.counters["wait_1000_s"] = measured[0];
    state.counters["wait_1000_error_percent"] = (measured[0] - 1.0) * 100;
    state.counters["wait_1000_cpu_percent"] = measured[1] / measured[0] * 100;
    std::printf("WaitUnits 1000 on the terminal host: %.4f s, %+.3f %% (goal within 1 %%), CPU %.2f %%\n",
                measured[0], (measured[0] - 1.0) * 100, measured[1] / measured[0] * 100);
  }
}
BENCHMARK(WaitUnitsAgainstWallClock)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace zz::test
