// The terminal game's footprint beside a terminal game Debian ships (nsnake), measured in the same
// run: resident and private memory at the main menu, the time of --version, and the time from exec
// to the full picture of the main menu (with --quick); each the median of runs taken in turn.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "process_measures.h"
#include "pty/finished_process.h"
#include "pty/pty_terminal.h"
#include "pty/screen_texts.h"
#include "side_by_side.h"

namespace zz::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr const char* Nsnake = "/usr/games/nsnake";
constexpr int Runs = 9;
// The start to the menu is a few milliseconds on a machine other work may load: more runs.
constexpr int MenuRuns = 25;

struct Footprint {
  double VersionMs = 0;
  double MenuMs = 0;
  double MenuCpuMs = 0;  // of that, the CPU time the program itself took
  long ResidentKb = 0;
  long PrivateKb = 0;
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// One terminal game: how it is started, and how its main menu is known on screen.
struct Game {
  const char* Name;
  std::string Binary;
  std::vector<std::string> MenuArguments;
  std::function<bool(const PtyTerminal&)> MenuShown;
};

// One start to the main menu: how long it took (0 where the menu never came) and the CPU time the
// game itself took. Given `memory`, its memory at the menu is read into it as well.
struct MenuStart {
  double Ms = 0;
  double CpuMs = 0;
};

MenuStart StartToMenu(const Game& game, const fs::path& directory, const fs::path& home, Footprint* memory) {
  double from = SteadySeconds();
  PtyTerminal terminal(game.Binary, directory,
                       Launch{.Arguments = game.MenuArguments, .Environment = {{"HOME", home.string()}}});
  if (!terminal.WaitUntil([&] { return game.MenuShown(terminal); }, 10s)) return {};
  MenuStart start{(SteadySeconds() - from) * 1000, CpuSeconds(terminal.Pid()) * 1000};
  if (memory != nullptr) {
    terminal.Pump(1s);
    memory->ResidentKb = StatusField(terminal.Pid(), "VmRSS");
    memory->PrivateKb = StatusField(terminal.Pid(), "Private_Clean", "smaps_rollup") +
                        StatusField(terminal.Pid(), "Private_Dirty", "smaps_rollup");
  }
  return start;
}

// Every game's figures, its runs taken in turn with the others' (A B A B ...), so that a machine
// whose load changes during the measurement weighs on all alike. Empty where a game's menu never
// came.
std::vector<Footprint> Measure(const std::vector<Game>& games, const fs::path& directory, const fs::path& home) {
  std::vector<std::vector<double>> version(games.size()), menu(games.size()), cpu(games.size());
  std::vector<Footprint> footprints(games.size());
  for (int run = 0; run < Runs; ++run)
    for (size_t game = 0; game < games.size(); ++game) {
      double from = SteadySeconds();
      RunToTheEnd({games[game].Binary, "--version"});
      version[game].push_back((SteadySeconds() - from) * 1000);
    }
  for (int run = 0; run < MenuRuns; ++run)
    for (size_t game = 0; game < games.size(); ++game) {
      MenuStart start = StartToMenu(games[game], directory, home, run == MenuRuns - 1 ? &footprints[game] : nullptr);
      if (start.Ms == 0) return {};
      menu[game].push_back(start.Ms);
      cpu[game].push_back(start.CpuMs);
    }
  for (size_t game = 0; game < games.size(); ++game) {
    footprints[game].VersionMs = Median(version[game]);
    footprints[game].MenuMs = Median(menu[game]);
    footprints[game].MenuCpuMs = Median(cpu[game]);
  }
  return footprints;
}

// The banner, drawn last: the whole menu is on screen.
bool BannerShown(const PtyTerminal& terminal) { return terminal.CellAt(14, 7).Text == "Z"; }

void TerminalGameBesideNsnake(benchmark::State& state) {
  for (auto _ : state) {
    PlayDirectory play;
    const fs::path home = play.Path() / "home";
    fs::create_directories(home);
    std::vector<Game> games = {
        {"zickzack", ZZ_BINARY, {"--quick"},
         [](const PtyTerminal& terminal) { return terminal.TextAt(16, 3, 48) == Welcome && BannerShown(terminal); }},
    };
    if (::access(Nsnake, X_OK) == 0)
      games.push_back({"nsnake", Nsnake, {}, [](const PtyTerminal& terminal) { return terminal.Contains("Main Menu"); }});
    else
      std::printf("nsnake not installed (Debian package nsnake): zickzack alone\n");
    std::printf("%-10s %12s %12s %14s %16s %14s\n", "", "resident kB", "private kB", "--version ms", "exec to menu ms",
                "of it CPU ms");
    std::vector<Footprint> footprints = Measure(games, play.Path(), home);
    if (footprints.empty()) {
      state.SkipWithError("no main menu");
      return;
    }
    for (size_t at = 0; at < games.size(); ++at) {
      const Footprint& footprint = footprints[at];
      const std::string name = games[at].Name;
      std::printf("%-10s %12ld %12ld %14.1f %16.1f %14.1f\n", name.c_str(), footprint.ResidentKb, footprint.PrivateKb,
                  footprint.VersionMs, footprint.MenuMs, footprint.MenuCpuMs);
      state.counters[name + "_rss_kB"] = static_cast<double>(footprint.ResidentKb);
      state.counters[name + "_private_kB"] = static_cast<double>(footprint.PrivateKb);
      state.counters[name + "_version_ms"] = footprint.VersionMs;
      state.counters[name + "_menu_ms"] = footprint.MenuMs;
      Figures.Set(figure::ExecToMenu, name == "zickzack" ? SideBySide::Ours : SideBySide::Nsnake, footprint.MenuMs);
    }
    std::printf("goals: resident at most nsnake's, private at most 1024 kB, exec to menu at most 1.5 x nsnake's\n");
  }
}
BENCHMARK(TerminalGameBesideNsnake)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace zz::test
