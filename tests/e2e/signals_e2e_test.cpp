// Signals that come at awkward moments: during the final save, and in quick succession while a
// replay runs on its temporary directory. The program still ends with the signal's status, its
// files whole and nothing left behind.
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>

#include "e2e/e2e.h"

namespace zz::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Waits until a file whose name starts with `prefix` is made in `directory`.
class CreationWatch {
 public:
  CreationWatch(const fs::path& directory, std::string prefix) : prefix_(std::move(prefix)) {
    fd_ = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    inotify_add_watch(fd_, directory.c_str(), IN_CREATE);
  }
  ~CreationWatch() { close(fd_); }
  CreationWatch(const CreationWatch&) = delete;
  CreationWatch& operator=(const CreationWatch&) = delete;

  bool Wait(Milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
      pollfd watched{fd_, POLLIN, 0};
      poll(&watched, 1, 10);
      alignas(inotify_event) char events[4096];
      for (ssize_t got = read(fd_, events, sizeof events); got > 0; got = 0) {
        for (ssize_t at = 0; at < got;) {
          const auto* event = reinterpret_cast<const inotify_event*>(events + at);
          if (event->len > 0 && std::string(event->name).rfind(prefix_, 0) == 0) return true;
          at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
      }
    }
    return false;
  }

 private:
  int fd_ = -1;
  std::string prefix_;
};

struct SaveSignal {
  const char* Name;
  int Signal;
  int ExitStatus;
};
void PrintTo(const SaveSignal& c, std::ostream* out) { *out << c.Name; }
std::string NameOf(const ::testing::TestParamInfo<SaveSignal>& param) { return param.param.Name; }

class SignalDuringTheFinalSave : public ::testing::TestWithParam<SaveSignal> {};

// V scrambles the names and saves both tables; the signal comes once the first save has begun,
// after the program's last look at its input.
TEST_P(SignalDuringTheFinalSave, TheSaveIsFinishedAndTheProgramEndsWithTheSignalsStatus) {
  PlayDirectory play;
  PtyTerminal terminal(ZZ_BINARY, play.Path(), Launch{{"--quick"}, {}});
  ASSERT_NO_FATAL_FAILURE(ReachMainMenu(terminal));
  CreationWatch save(play.Path(), "records.dat.new~");
  terminal.Send("v");
  ASSERT_TRUE(save.Wait(5s)) << "no final save was seen";
  kill(terminal.Pid(), GetParam().Signal);
  EXPECT_EQ(terminal.WaitForExit(ExitTimeout), GetParam().ExitStatus) << terminal.Dump();
  ExpectRestored(terminal);
  EXPECT_EQ(fs::file_size(play.Path() / "records.dat"), 560u);
  EXPECT_EQ(fs::file_size(play.Path() / "records2.dat"), 1100u);
  for (const auto& entry : fs::directory_iterator(play.Path()))
    EXPECT_EQ(entry.path().filename().string().find(".new~"), std::string::npos) << entry.path();
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalDuringTheFinalSave,
                         ::testing::Values(SaveSignal{"Sigterm", SIGTERM, 143}, SaveSignal{"Sigint", SIGINT, 130},
                                           SaveSignal{"Sighup", SIGHUP, 129}, SaveSignal{"Sigquit", SIGQUIT, 131}),
                         NameOf);

bool ReplayDirectoryIn(const fs::path& directory) {
  for (const auto& entry : fs::directory_iterator(directory))
    if (entry.path().filename().string().rfind("zickzack-replay-", 0) == 0) return true;
  return false;
}

// 200 SIGTERMs half a millisecond apart, starting at a different moment of each run: before the
// replay's directory is made, while it is filled, while the replay plays. However many come, the
// program ends with 143 and its directory goes.
TEST(SignalsInQuickSuccession, NeverLeaveTheReplaysTemporaryDirectoryBehind) {
  PlayDirectory play;
  const fs::path temporary = play.Path() / "tmp";
  fs::create_directory(temporary);
  const std::string recording = std::string(ZZ_GOLDEN_DIR) + "/one_player_two_levels.zzrec";
  for (int run = 0; run < 20; ++run) {
    PtyTerminal terminal(ZZ_BINARY, play.Path(),
                         Launch{{"--replay", recording, "--speed", "4"}, {{"TMPDIR", temporary.string()}}});
    std::this_thread::sleep_for(std::chrono::microseconds(run * 2500));
    for (int signal = 0; signal < 200 && terminal.Running(); ++signal) {
      kill(terminal.Pid(), SIGTERM);
      std::this_thread::sleep_for(500us);
    }
    EXPECT_EQ(terminal.WaitForExit(ExitTimeout), 143) << "run " << run << "\n" << terminal.Dump();
    EXPECT_FALSE(ReplayDirectoryIn(temporary)) << "run " << run << " left its directory behind";
    fs::remove_all(temporary);
    fs::create_directory(temporary);
  }
}

}  // namespace
}  // namespace zz::test
