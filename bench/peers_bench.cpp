// The peers measured as this program is, in the same pseudo-terminal: nsnake (its menu and a game)
// and bsd worm (Debian packages nsnake and bsdgames). Their pictures are told apart by the pauses
// between them; the figures go to the table printed at the end of the run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "process_measures.h"
#include "pty/pty_terminal.h"
#include "side_by_side.h"

namespace zz::test {
namespace {

using namespace std::chrono_literals;

constexpr const char* NsnakeBinary = "/usr/games/nsnake";
constexpr const char* BsdWormBinary = "/usr/games/worm";

// What a stretch of a peer's output held.
struct Stretch {
  double Pictures = 0;
  double BytesPerPicture = 0;
  double WritesPerPicture = 0;
  double CpuPercent = 0;
  double BytesPerSecond = 0;
  double CpuPerPictureUs = 0;
};

// Reads for `duration`; pieces of output less than `gap` apart are one picture.
Stretch Measure(PtyTerminal& terminal, Milliseconds duration, Milliseconds gap) {
  pid_t pid = terminal.Pid();
  size_t bytesBefore = terminal.Output().size();
  long writesBefore = WriteCalls(pid);
  double cpuBefore = CpuSeconds(pid);
  double from = SteadySeconds();
  double until = from + std::chrono::duration<double>(duration).count();
  double lastPiece = -1;
  size_t seen = bytesBefore;
  double pictures = 0;
  while (SteadySeconds() < until) {
    terminal.Pump(1ms);
    if (terminal.Output().size() == seen) continue;
    seen = terminal.Output().size();
    double now = SteadySeconds();
    if (lastPiece < 0 || now - lastPiece > std::chrono::duration<double>(gap).count()) ++pictures;
    lastPiece = now;
  }
  double seconds = SteadySeconds() - from;
  Stretch stretch;
  stretch.Pictures = pictures;
  auto bytes = static_cast<double>(terminal.Output().size() - bytesBefore);
  stretch.BytesPerPicture = pictures > 0 ? bytes / pictures : 0;
  stretch.WritesPerPicture = pictures > 0 ? static_cast<double>(WriteCalls(pid) - writesBefore) / pictures : 0;
  double cpu = CpuSeconds(pid) - cpuBefore;
  stretch.CpuPercent = cpu / seconds * 100;
  stretch.CpuPerPictureUs = pictures > 0 ? cpu / pictures * 1e6 : 0;
  stretch.BytesPerSecond = bytes / seconds;
  return stretch;
}

// A home of its own, for the peers' score files.
class PeerHome {
 public:
  PeerHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zickzack-peer-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~PeerHome() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

void Report(const char* peer, const char* what, const Stretch& stretch) {
  std::printf("%s, %s: %.0f pictures, %.1f bytes and %.1f write calls each, %.0f bytes/s, CPU %.3f %%\n", peer, what,
              stretch.Pictures, stretch.BytesPerPicture, stretch.WritesPerPicture, stretch.BytesPerSecond,
              stretch.CpuPercent);
}

// nsnake: ten seconds of its menu, then a game: the snake runs right, then down.
void NsnakeSideBySide(benchmark::State& state) {
  for (auto _ : state) {
    if (access(NsnakeBinary, X_OK) != 0) {
      state.SkipWithError("nsnake is not installed (Debian package nsnake)");
      return;
    }
    PeerHome home;
    PtyTerminal terminal(NsnakeBinary, home.Path(), Launch{{}, {{"HOME", home.Path().string()}}, "xterm-256color"});
    terminal.Pump(2s);
    Stretch menu = Measure(terminal, 10s, 20ms);
    Report("nsnake", "menu", menu);
    terminal.Send("\r");
    terminal.Pump(500ms);
    terminal.PressKey(VTERM_KEY_RIGHT);  // the snake waits for its first key
    terminal.Pump(300ms);
    // At its first speed the snake steps about twice a second.
    Stretch right = Measure(terminal, 5s, 20ms);
    Report("nsnake", "running right", right);
    terminal.PressKey(VTERM_KEY_DOWN);
    terminal.Pump(200ms);
    Stretch down = Measure(terminal, 4s, 20ms);
    Report("nsnake", "running down", down);
    Figures.Set(figure::RightStep, SideBySide::Nsnake, right.BytesPerPicture);
    Figures.Set(figure::CpuPerStep, SideBySide::Nsnake, right.CpuPerPictureUs);
    Figures.Set(figure::VerticalStep, SideBySide::Nsnake, down.BytesPerPicture);
    Figures.Set(figure::WritesPerStep, SideBySide::Nsnake, right.WritesPerPicture);
    Figures.Set(figure::PlayCpu, SideBySide::Nsnake, right.CpuPercent);
    Figures.Set(figure::MenuBytes, SideBySide::Nsnake, menu.BytesPerSecond);
    Figures.Set(figure::MenuCpu, SideBySide::Nsnake, menu.CpuPercent);
    state.counters["nsnake_bytes_per_step_horizontal"] = right.BytesPerPicture;
    state.counters["nsnake_menu_bytes_per_s"] = menu.BytesPerSecond;
  }
}
BENCHMARK(NsnakeSideBySide)->Iterations(1)->Unit(benchmark::kSecond);

// bsd worm: it steps once a second, right after `l`, down after `j`.
void BsdWormSideBySide(benchmark::State& state) {
  for (auto _ : state) {
    if (access(BsdWormBinary, X_OK) != 0) {
      state.SkipWithError("bsd worm is not installed (Debian package bsdgames)");
      return;
    }
    PeerHome home;
    PtyTerminal terminal(BsdWormBinary, home.Path(), Launch{{}, {{"HOME", home.Path().string()}}, "xterm-256color"});
    terminal.Pump(1s);
    terminal.Send("l");
    terminal.Pump(1500ms);
    Stretch right = Measure(terminal, 6s, 200ms);
    Report("bsd worm", "running right", right);
    terminal.Send("j");
    terminal.Pump(1500ms);
    Stretch down = Measure(terminal, 4s, 200ms);
    Report("bsd worm", "running down", down);
    Figures.Set(figure::RightStep, SideBySide::BsdWorm, right.BytesPerPicture);
    Figures.Set(figure::CpuPerStep, SideBySide::BsdWorm, right.CpuPerPictureUs);
    Figures.Set(figure::VerticalStep, SideBySide::BsdWorm, down.BytesPerPicture);
    Figures.Set(figure::WritesPerStep, SideBySide::BsdWorm, right.WritesPerPicture);
    Figures.Set(figure::PlayCpu, SideBySide::BsdWorm, right.CpuPercent);
    state.counters["bsdworm_bytes_per_step_horizontal"] = right.BytesPerPicture;
  }
}
BENCHMARK(BsdWormSideBySide)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace zz::test
