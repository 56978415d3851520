// What a step costs the kernel alone, measured as the game's CPU per step is: a child process that
// does nothing but what the game does each step at speed 50 that is not its own code (one wait on a
// terminal's input and a pipe until 49 ms have passed, one write of a step's bytes to the terminal),
// with this process reading the pseudo-terminal's other end as the terminal emulator does.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <string_view>

#include "process_measures.h"
#include "side_by_side.h"

namespace zz::test {
namespace {

constexpr long StepNs = 49'000'000;
constexpr int WarmUpSteps = 10;
constexpr int MeasuredSteps = 250;
// A straight step to the right as the game writes it: the head's half block, a move back, the tail's
// blank.
constexpr std::string_view StepBytes = "\xe2\x96\x84\x1b[4D ";

[[noreturn]] void Step(int terminal) {
  int wake[2];
  int set = epoll_create1(EPOLL_CLOEXEC);
  if (set < 0 || pipe(wake) != 0) _exit(1);
  for (int fd : {terminal, wake[0]}) {
    epoll_event watched{};
    watched.events = EPOLLIN;
    watched.data.fd = fd;
    epoll_ctl(set, EPOLL_CTL_ADD, fd, &watched);
  }
  timespec due{};
  clock_gettime(CLOCK_MONOTONIC, &due);
  for (;;) {
    due.tv_nsec += StepNs;
    if (due.tv_nsec >= 1'000'000'000) {
      due.tv_nsec -= 1'000'000'000;
      ++due.tv_sec;
    }
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    long wait = (due.tv_sec - now.tv_sec) * 1'000'000'000 + (due.tv_nsec - now.tv_nsec);
    timespec timeout{0, wait > 0 ? wait : 0};
    epoll_event events[2];
    epoll_pwait2(set, events, 2, &timeout, nullptr);
    if (write(terminal, StepBytes.data(), StepBytes.size()) < 0) _exit(1);
  }
}

// Reads the terminal's output until `steps` steps' bytes have come in all.
bool ReadSteps(int master, long& bytes, long steps) {
  char buffer[4096];
  while (bytes < steps * static_cast<long>(StepBytes.size())) {
    pollfd readable{master, POLLIN, 0};
    if (poll(&readable, 1, 1000) <= 0) return false;
    ssize_t count = read(master, buffer, sizeof buffer);
    if (count <= 0) return false;
    bytes += count;
  }
  return true;
}

void StepFloor(benchmark::State& state) {
  for (auto _ : state) {
    int master = -1;
    int slave = -1;
    termios raw{};
    cfmakeraw(&raw);
    if (openpty(&master, &slave, nullptr, &raw, nullptr) != 0) return state.SkipWithError("no pseudo-terminal");
    pid_t child = fork();
    if (child == 0) {
      close(master);
      Step(slave);
    }
    close(slave);
    long bytes = 0;
    bool read = ReadSteps(master, bytes, WarmUpSteps);
    double cpu = CpuSeconds(child);
    read = read && ReadSteps(master, bytes, WarmUpSteps + MeasuredSteps);
    double perStepUs = (CpuSeconds(child) - cpu) / MeasuredSteps * 1e6;
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(master);
    if (!read) return state.SkipWithError("the stepping child stopped writing");
    std::printf("a step's wait and write alone: CPU %.1f us per step\n", perStepUs);
    state.counters["floor_cpu_per_step_us"] = perStepUs;
    Figures.Set(figure::StepFloor, SideBySide::Ours, perStepUs);
  }
}
BENCHMARK(StepFloor)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace zz::test
