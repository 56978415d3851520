// The command line of the built program: help, version and a wrong option answer without taking the
// terminal; --quick comes to the main menu at once.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <vector>
#include <string>

#include "e2e/e2e.h"
#include "pty/finished_process.h"

namespace zz::test {
namespace {

using namespace std::chrono_literals;

TEST(CommandLineOfTheProgram, HelpVersionAndAWrongOptionAnswerOnTheirStreams) {
  FinishedProcess help = RunToTheEnd({ZZ_BINARY, "--help"});
  EXPECT_EQ(help.Status, 0);
  EXPECT_TRUE(help.Out.starts_with("Aufruf: zickzack [--quick]")) << help.Out;
  EXPECT_NE(help.Out.find("Pfeiltasten"), std::string::npos) << help.Out;
  EXPECT_NE(help.Out.find("Level-Dateien"), std::string::npos) << help.Out;
  EXPECT_EQ(help.Err, "");

  FinishedProcess version = RunToTheEnd({ZZ_BINARY, "--version"});
  EXPECT_EQ(version.Status, 0);
  EXPECT_TRUE(version.Out.starts_with("ZickZack 1.")) << version.Out;
  EXPECT_EQ(version.Err, "");

  FinishedProcess wrong = RunToTheEnd({ZZ_BINARY, "--schnell"});
  EXPECT_EQ(wrong.Status, 2);
  EXPECT_EQ(wrong.Out, "");
  EXPECT_TRUE(wrong.Err.starts_with("zickzack: unbekannte Option »--schnell«\nAufruf: zickzack [")) << wrong.Err;
  EXPECT_EQ(std::count(wrong.Err.begin(), wrong.Err.end(), '\n'), 2) << wrong.Err;
}

// An empty file name is no file: refused with the usage, before the terminal is taken or anything is
// played or recorded.
TEST(CommandLineOfTheProgram, AnEmptyFileNameIsRefusedWithTheUsage) {
  const std::vector<std::vector<std::string>> calls = {
      {"--replay", ""}, {"--replay="}, {"--record", "", "--quick"}, {"--replay", "", "--record", "x.zzrec"}};
  for (const std::vector<std::string>& arguments : calls) {
    PlayDirectory play;
    PtyTerminal terminal(ZZ_BINARY, play.Path(), Launch{.Arguments = arguments, .Environment = {}});
    const std::string shown = arguments[0] + " " + (arguments.size() > 1 ? arguments[1] : "");
    EXPECT_EQ(terminal.WaitForExit(ExitTimeout), 2) << shown << "\n" << terminal.Dump();
    EXPECT_NE(terminal.Output().find("braucht einen Dateinamen"), std::string::npos) << shown << terminal.Output();
    EXPECT_NE(terminal.Output().find("Aufruf: zickzack ["), std::string::npos) << shown << terminal.Output();
    EXPECT_FALSE(std::filesystem::exists(play.Path() / "x.zzrec")) << shown;
    EXPECT_FALSE(std::filesystem::exists(play.Path() / "records.dat")) << shown << ": the game was started";
  }
}

// With no display to show it on, --window says so and ends at once instead of playing on in a window
// that nobody can see; its message is the only one (no library's complaint before it).
struct NoDisplayCase {
  const char* Name;
  const char* Display;
};
void PrintTo(const NoDisplayCase& c, std::ostream* out) { *out << c.Name; }
std::string NameOf(const ::testing::TestParamInfo<NoDisplayCase>& param) { return param.param.Name; }

class WindowWithoutADisplay : public ::testing::TestWithParam<NoDisplayCase> {};

TEST_P(WindowWithoutADisplay, IsRefusedAtOnceWithOurMessageAlone) {
  PlayDirectory play;
  PtyTerminal terminal(ZZ_BINARY, play.Path(),
                       Launch{.Arguments = {"--window", "--quick"},
                              .Environment = {{"DISPLAY", GetParam().Display},
                                              {"WAYLAND_DISPLAY", ""},
                                              {"SDL_VIDEODRIVER", ""},
                                              {"XDG_RUNTIME_DIR", ""},
                                              // libdbus's buffers, which SDL leaves to the exit
                                              {"LSAN_OPTIONS", "print_suppressions=0:suppressions=" ZZ_LEAK_SUPPRESSIONS}}});
  EXPECT_EQ(terminal.WaitForExit(5s), 1) << terminal.Dump();
  EXPECT_TRUE(terminal.Output().starts_with("zickzack: Kein Bildschirm")) << terminal.Output();
  EXPECT_EQ(std::count(terminal.Output().begin(), terminal.Output().end(), '\n'), 1) << terminal.Output();
}

INSTANTIATE_TEST_SUITE_P(Displays, WindowWithoutADisplay,
                         ::testing::Values(NoDisplayCase{"NoneNamed", ""}, NoDisplayCase{"NoServerThere", ":2047"}),
                         NameOf);

// A failed write of the answer is an error, as with every GNU program: the player would otherwise
// take an empty file for the answer.
TEST(CommandLineOfTheProgram, HelpAndVersionIntoAFullDeviceFailWithAMessage) {
  for (const char* option : {"--help", "--version"}) {
    FinishedProcess answer = RunToTheEnd({"/bin/sh", "-c", std::string("exec \"$0\" ") + option + " > /dev/full", ZZ_BINARY});
    EXPECT_EQ(answer.Status, 1) << option;
    EXPECT_TRUE(answer.Err.starts_with("zickzack: ")) << option << ": " << answer.Err;
    EXPECT_NE(answer.Err.find("Auf dem Gerät ist kein Platz mehr"), std::string::npos) << option << ": " << answer.Err;
  }
}

// Without an absolute data directory (a relative HOME, a relative or no XDG_DATA_HOME) and away from a
// play directory, the program says so, naming both, and ends writing nothing; before, the data files
// went into whatever directory it was started in.
TEST(CommandLineOfTheProgram, NoAbsoluteDataDirectoryIsSaidAndNothingIsWritten) {
  const std::filesystem::path empty = std::filesystem::temp_directory_path() / ("zz-nohome-" + std::to_string(getpid()));
  std::filesystem::create_directory(empty);
  for (const char* xdg : {"", "relative"}) {
    FinishedProcess start = RunToTheEnd({"/bin/sh", "-c", "cd \"$1\" && HOME=erna XDG_DATA_HOME=\"$2\" exec \"$0\" --quick",
                                         ZZ_BINARY, empty.string(), xdg});
    EXPECT_EQ(start.Status, 1) << xdg << ": " << start.Err;
    EXPECT_NE(start.Err.find("XDG_DATA_HOME"), std::string::npos) << start.Err;
    EXPECT_NE(start.Err.find("HOME"), std::string::npos) << start.Err;
    EXPECT_TRUE(std::filesystem::is_empty(empty)) << "files were written where the program was started";
    EXPECT_FALSE(std::filesystem::exists(empty / "erna"));
  }
  std::filesystem::remove_all(empty);
}

TEST(CommandLineOfTheProgram, QuickShowsTheMenuWithoutTheCalibration) {
  PlayDirectory play;
  PtyTerminal terminal(ZZ_BINARY, play.Path(), Launch{.Arguments = {"--quick"}, .Environment = {}});
  // Without --quick the calibration alone takes 14 seconds.
  ASSERT_TRUE(terminal.WaitForText(16, 3, Welcome, StartTimeout)) << terminal.Dump();
  EXPECT_EQ(terminal.Output().find("Prozessorleistung"), std::string::npos);
  LeaveProgram(terminal);
}

}  // namespace
}  // namespace zz::test
