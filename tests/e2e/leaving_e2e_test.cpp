// Every way out of the program leaves the terminal as it was: the missing-level message, Ctrl+C,
// every signal whose default action ends a program, and a terminal that goes away.
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/e2e.h"

namespace zz::test {
namespace {

using namespace std::chrono_literals;

TEST(LeavingInTerminal, MissingLevelFileShowsItsMessageThenEndsWithZero) {
  PlayDirectory play(9);
  PtyTerminal terminal(ZZ_BINARY, play.Path());
  ASSERT_TRUE(terminal.WaitForText(22, 10, CalibrationText, StartTimeout)) << terminal.Dump();
  ASSERT_TRUE(terminal.WaitForText(15, 12, MissingLevels, CalibrationTimeout))
      << terminal.Dump();
  EXPECT_EQ(terminal.CellAt(15, 12).Foreground, XtermWhite);
  EXPECT_EQ(terminal.WaitForExit(ExitTimeout), 0) << terminal.Dump();
  ExpectRestored(terminal);
}

// The message went with the alternate screen; it is said once more where it stays (on standard
// error), and the end is still an orderly one.
TEST(LeavingInTerminal, TheMissingLevelMessageStaysOnceTheTerminalIsGivenBack) {
  PlayDirectory play(9);
  PtyTerminal terminal(ZZ_BINARY, play.Path(), Launch{.Arguments = {"--quick"}, .Environment = {}});
  ASSERT_TRUE(terminal.WaitForText(15, 12, MissingLevels, StartTimeout)) << terminal.Dump();
  EXPECT_EQ(terminal.WaitForExit(ExitTimeout), 0) << terminal.Dump();
  ExpectRestored(terminal);
  const std::string& out = terminal.Output();
  const size_t message = out.rfind(std::string("zickzack: ") + MissingLevels);
  ASSERT_NE(message, std::string::npos) << out;
  EXPECT_GT(message, out.rfind("\x1b[?1049l"));
  EXPECT_TRUE(terminal.Contains(MissingLevels)) << terminal.Dump();
}

TEST(LeavingInTerminal, ARuntimeErrorIsPrintedOnlyOnceTheTerminalIsRestored) {
  PlayDirectory play;
  std::ofstream(play.Path() / "Level.017", std::ios::trunc);  // empty: reading it runs past its end
  PtyTerminal terminal(ZZ_BINARY, play.Path());
  ASSERT_TRUE(terminal.WaitForText(22, 10, CalibrationText, StartTimeout)) << terminal.Dump();
  EXPECT_EQ(terminal.WaitForExit(CalibrationTimeout), 100) << terminal.Dump();
  ExpectRestored(terminal);
  const std::string& out = terminal.Output();
  size_t message = out.find("Runtime error 100 at ");
  ASSERT_NE(message, std::string::npos) << out;
  EXPECT_GT(message, out.rfind("\x1b[?1049l"));  // after the alternate screen was left
  EXPECT_TRUE(terminal.Contains("Runtime error 100 at ")) << terminal.Dump();
}

// As an ordinary user (root reads every file): the high-score table made unreadable under the running
// program, then B reads it. The runtime error is shown with its status, and the recording's last
// line tells that end.
TEST(LeavingInTerminal, ARuntimeErrorWhileRecordingIsShownAndEndsTheRecording) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  PlayDirectory play;
  const std::filesystem::path recording = play.Path() / "s.zzrec";
  PtyTerminal terminal(ZZ_BINARY, play.Path(), Launch{{"--quick", "--record", recording.string()}, {}});
  ASSERT_NO_FATAL_FAILURE(ReachMainMenu(terminal));
  std::filesystem::permissions(play.Path() / "records.dat", std::filesystem::perms::none);
  terminal.Send("b");
  EXPECT_EQ(terminal.WaitForExit(ExitTimeout), 5) << terminal.Dump();
  ExpectRestored(terminal);
  EXPECT_TRUE(terminal.Contains("Runtime error 005 at 0200:0001.")) << terminal.Dump();
  std::ifstream in(recording);
  std::string line;
  std::string last;
  while (std::getline(in, line)) last = line;
  EXPECT_TRUE(last.starts_with("ended ")) << last;
  EXPECT_NE(last.find(" exit=5 "), std::string::npos) << last;
}

struct Interruption {
  const char* Name;
  void (*Make)(PtyTerminal&);
  int ExitStatus;
};

void TypeCtrlC(PtyTerminal& terminal) { terminal.Send("\x03"); }
template <int Signal>
void SendSignal(PtyTerminal& terminal) { kill(terminal.Pid(), Signal); }
// Counted from SIGRTMIN, or back from SIGRTMAX when negative.
template <int Offset>
void SendRealTimeSignal(PtyTerminal& terminal) {
  kill(terminal.Pid(), Offset >= 0 ? SIGRTMIN + Offset : SIGRTMAX + 1 + Offset);
}

std::string NameOf(const ::testing::TestParamInfo<Interruption>& param) { return param.param.Name; }
void PrintTo(const Interruption& c, std::ostream* out) { *out << c.Name; }

class InterruptedInTerminal : public ::testing::TestWithParam<Interruption> {};

TEST_P(InterruptedInTerminal, EndsAtOnceWithTheTerminalRestored) {
  PlayDirectory play;
  PtyTerminal terminal(ZZ_BINARY, play.Path());
  ASSERT_TRUE(terminal.WaitForText(22, 10, CalibrationText, StartTimeout)) << terminal.Dump();
  GetParam().Make(terminal);
  EXPECT_EQ(terminal.WaitForExit(2s), GetParam().ExitStatus) << terminal.Dump();
  ExpectRestored(terminal);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, InterruptedInTerminal,
    ::testing::Values(Interruption{"CtrlC", TypeCtrlC, 130}, Interruption{"Sigint", SendSignal<SIGINT>, 130},
                      Interruption{"Sigterm", SendSignal<SIGTERM>, 143},
                      Interruption{"Sighup", SendSignal<SIGHUP>, 129},
                      Interruption{"Sigquit", SendSignal<SIGQUIT>, 131},
                      Interruption{"SigpipeIsAHangUp", SendSignal<SIGPIPE>, 129},
                      Interruption{"Sigusr1", SendSignal<SIGUSR1>, 128 + SIGUSR1},
                      Interruption{"Sigusr2", SendSignal<SIGUSR2>, 128 + SIGUSR2},
                      Interruption{"Sigalrm", SendSignal<SIGALRM>, 128 + SIGALRM},
                      Interruption{"Sigvtalrm", SendSignal<SIGVTALRM>, 128 + SIGVTALRM},
                      Interruption{"Sigprof", SendSignal<SIGPROF>, 128 + SIGPROF},
                      Interruption{"Sigxcpu", SendSignal<SIGXCPU>, 128 + SIGXCPU},
                      Interruption{"Sigxfsz", SendSignal<SIGXFSZ>, 128 + SIGXFSZ},
                      Interruption{"Sigpoll", SendSignal<SIGPOLL>, 128 + SIGPOLL},
                      Interruption{"Sigpwr", SendSignal<SIGPWR>, 128 + SIGPWR},
                      Interruption{"Sigsys", SendSignal<SIGSYS>, 128 + SIGSYS},
                      Interruption{"Sigtrap", SendSignal<SIGTRAP>, 128 + SIGTRAP},
                      Interruption{"FirstRealTime", SendRealTimeSignal<0>, 128 + 34},
                      Interruption{"LastRealTime", SendRealTimeSignal<-1>, 128 + 64}),
    NameOf);

TEST(LeavingInTerminal, ALostTerminalEndsTheProgramInsteadOfLeavingItRunning) {
  PlayDirectory play;
  PtyTerminal terminal(ZZ_BINARY, play.Path());
  ASSERT_TRUE(terminal.WaitForText(22, 10, CalibrationText, StartTimeout)) << terminal.Dump();
  terminal.CloseTerminal();
  EXPECT_EQ(terminal.WaitForExit(3s), 129);
}

}  // namespace
}  // namespace zz::test
