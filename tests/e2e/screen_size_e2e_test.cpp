// A terminal too small for the 80 x 25 screen gets a notice and the program waits, the emulated PC
// paused; a resize to a larger terminal centres the screen anew.
#include <signal.h>

#include <fstream>
#include <string>
#include <string_view>

#include "e2e/e2e.h"

namespace zz::test {
namespace {

using namespace std::chrono_literals;

TEST(ScreenSizeInTerminal, TooSmallShowsTheNoticeUntilResizedThenGoesOn) {
  PlayDirectory play;
  PtyTerminal terminal(ZZ_BINARY, play.Path(), 60, 20);
  ASSERT_TRUE(terminal.WaitUntil([&] { return terminal.Contains("vergrößern."); }, StartTimeout)) << terminal.Dump();
  EXPECT_TRUE(terminal.Contains("Bitte das Terminal auf mindestens 80 × 25")) << terminal.Dump();
  EXPECT_EQ(OwnColoursOf(terminal, "Bitte"), "");
  terminal.Pump(500ms);
  EXPECT_FALSE(terminal.Contains("Prüfe")) << terminal.Dump();

  terminal.Resize(80, 25);
  ASSERT_TRUE(terminal.WaitForText(22, 10, CalibrationText, 2s)) << terminal.Dump();
  EXPECT_FALSE(terminal.Contains("vergrößern")) << terminal.Dump();

  terminal.Resize(90, 27);
  EXPECT_TRUE(terminal.WaitForText(27, 11, CalibrationText, 2s)) << terminal.Dump();
  EXPECT_EQ(terminal.TextAt(1, 11, 5), "     ");

  terminal.Send("\x03");
  EXPECT_EQ(terminal.WaitForExit(ExitTimeout), 130);
  ExpectRestored(terminal);
}

// Started in a terminal of the xterm family that is too small, the game asks it to grow to 80 x 25;
// where the terminal stays as it is (as this one does), the notice asks the player. Other terminal
// types are not asked.
TEST(ScreenSizeInTerminal, AnXtermTooSmallIsAskedForRoomOthersAreNot) {
  struct Case {
    const char* Term;
    bool Asked;
  };
  for (const Case& c : {Case{"xterm-256color", true}, Case{"linux", false}}) {
    PlayDirectory play;
    PtyTerminal terminal(ZZ_BINARY, play.Path(), Launch{.Arguments = {"--quick"}, .Environment = {}, .Term = c.Term},
                         80, 24);
    ASSERT_TRUE(terminal.WaitUntil([&] { return terminal.Contains("vergrößern."); }, StartTimeout))
        << c.Term << "\n" << terminal.Dump();
    EXPECT_EQ(terminal.Output().find("\x1b[8;25;80t") != std::string::npos, c.Asked) << c.Term;
    EXPECT_EQ(OwnColoursOf(terminal, "(Jetzt 80 × 24)"), "") << c.Term;
    terminal.Resize(80, 25);
    EXPECT_TRUE(terminal.WaitForText(16, 3, Welcome, 2s)) << c.Term << "\n" << terminal.Dump();
    terminal.Send("\x03");
    EXPECT_EQ(terminal.WaitForExit(ExitTimeout), 130) << c.Term;
  }
}

// The game stands still while the terminal is too small; the calibration then goes on where it stood
// and takes its usual time, instead of waiting a minute or counting one.
TEST(ScreenSizeInTerminal, TooSmallDuringTheCalibrationIsAPause) {
  PlayDirectory play;
  PtyTerminal terminal(ZZ_BINARY, play.Path());
  ASSERT_TRUE(terminal.WaitForText(22, 10, CalibrationText, StartTimeout)) << terminal.Dump();
  terminal.Pump(1500ms);
  terminal.Resize(60, 20);
  ASSERT_TRUE(terminal.WaitUntil([&] { return terminal.Contains("vergrößern."); }, 2s)) << terminal.Dump();
  EXPECT_EQ(OwnColoursOf(terminal, "vergrößern."), "") << "the notice after shrinking";
  terminal.Pump(2500ms);
  terminal.Resize(80, 25);
  // At most 14 s of calibration, 3 s more at a minute's end, with the 1.5 s already behind it.
  EXPECT_TRUE(terminal.WaitForText(16, 3, Welcome, 17s)) << terminal.Dump();
  terminal.Send("\x03");
  EXPECT_EQ(terminal.WaitForExit(ExitTimeout), 130);
}

// While the notice shows, the program still stops as it does at play: Ctrl+Z typed among other keys,
// SIGTSTP from outside, and SIGSTOP from outside with the SIGCONT after it each give the terminal back
// (or take it over again) once, the notice shows again, and once the terminal is large enough the
// game goes on and the next key is a key again, never a second stop.
struct NoticeStop {
  const char* Name;
  const char* Typed;  // sent as keys, or else
  int Signal;         // sent from outside
};
void PrintTo(const NoticeStop& c, std::ostream* out) { *out << c.Name; }

class StopWhileTheNoticeShows : public ::testing::TestWithParam<NoticeStop> {};

size_t Occurrences(const std::string& text, std::string_view part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

bool Stopped(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const size_t state = line.rfind(") ");
  return state != std::string::npos && line[state + 2] == 'T';
}

TEST_P(StopWhileTheNoticeShows, IsTakenOnceAndTheGameGoesOnWhenResized) {
  constexpr std::string_view MainScreen = "\x1b[?1049l";
  constexpr std::string_view AltScreen = "\x1b[?1049h";
  const NoticeStop& c = GetParam();
  PlayDirectory play;
  PtyTerminal terminal(ZZ_BINARY, play.Path(), Launch{{"--quick"}, {}}, 70, 20);
  ASSERT_TRUE(terminal.WaitUntil([&] { return terminal.Contains("vergrößern."); }, StartTimeout)) << terminal.Dump();
  const size_t before = terminal.Output().size();
  if (c.Typed != nullptr) {
    terminal.Send(c.Typed);
  } else if (c.Signal == SIGSTOP) {
    ASSERT_EQ(kill(terminal.Pid(), SIGSTOP), 0);
    ASSERT_TRUE(terminal.WaitUntil([&] { return Stopped(terminal.Pid()); }, 2s));
    ASSERT_EQ(kill(terminal.Pid(), SIGCONT), 0);
  } else {
    ASSERT_EQ(kill(terminal.Pid(), c.Signal), 0);
  }
  ASSERT_TRUE(terminal.WaitUntil([&] { return terminal.Output().find(AltScreen, before) != std::string::npos; }, 2s))
      << "the terminal was not taken over again";
  EXPECT_TRUE(terminal.WaitUntil([&] { return terminal.Contains("vergrößern."); }, 2s)) << terminal.Dump();
  // A key typed while the notice still shows goes nowhere, and brings no stop back.
  terminal.Send("z");
  terminal.Resize(80, 25);
  ASSERT_TRUE(terminal.WaitForText(16, 3, Welcome, StartTimeout)) << terminal.Dump();
  terminal.Send("v");
  EXPECT_EQ(terminal.WaitForExit(ExitTimeout), 0) << terminal.Dump();
  // Given back once for the stop (a stop from outside gives nothing back), and once at the end.
  EXPECT_EQ(Occurrences(terminal.Output().substr(before), MainScreen), c.Signal == SIGSTOP ? 1u : 2u);
  ExpectRestored(terminal);
}

INSTANTIATE_TEST_SUITE_P(Ways, StopWhileTheNoticeShows,
                         ::testing::Values(NoticeStop{"CtrlZAmongKeys", "x\x1ay", 0},
                                           NoticeStop{"Sigtstp", nullptr, SIGTSTP},
                                           NoticeStop{"SigstopAndSigcont", nullptr, SIGSTOP}),
                         [](const auto& param) { return std::string(param.param.Name); });

// LINES and COLUMNS in the environment say nothing about the terminal the program is in: its own
// size counts, whether they name a smaller one or none could be.
struct SizeInEnvironment {
  const char* Name;
  const char* Columns;
  const char* Lines;
};
void PrintTo(const SizeInEnvironment& c, std::ostream* out) { *out << c.Name; }

class SizeFromTheEnvironment : public ::testing::TestWithParam<SizeInEnvironment> {};

TEST_P(SizeFromTheEnvironment, IsOverruledByTheTerminalsOwnSize) {
  PlayDirectory play;
  PtyTerminal terminal(ZZ_BINARY, play.Path(),
                       Launch{{"--quick"}, {{"COLUMNS", GetParam().Columns}, {"LINES", GetParam().Lines}}});
  ASSERT_NO_FATAL_FAILURE(ReachMainMenu(terminal));
  // The far end of the menu's frame is drawn too, at the right edge near the bottom.
  EXPECT_TRUE(terminal.WaitUntil([&] { return terminal.CellAt(80, 23).Text == "┤"; }, 2s)) << terminal.Dump();
  EXPECT_FALSE(terminal.Contains("vergrößern")) << terminal.Dump();
  LeaveProgram(terminal);
}

INSTANTIATE_TEST_SUITE_P(Sizes, SizeFromTheEnvironment,
                         ::testing::Values(SizeInEnvironment{"Smaller", "20", "5"},
                                           SizeInEnvironment{"Impossible", "99999999", "99999999"}),
                         [](const ::testing::TestParamInfo<SizeInEnvironment>& param) { return std::string(param.param.Name); });

}  // namespace
}  // namespace zz::test
