// Terminals other than xterm: without mouse reports, without an alternate screen, without cursor
// addressing; Ctrl+Z, and key sequences whose bytes arrive apart.
#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "e2e/e2e.h"

namespace zz::test {
namespace {

using namespace std::chrono_literals;

// The program started as usual on a terminal of type `term`.
Launch OnTerminal(const std::string& term) { return {.Arguments = {}, .Environment = {}, .Term = term}; }

// Whether the screen is blank but for `words` (none when empty) on one line of its own.
bool ScreenBlankBut(const PtyTerminal& terminal, const std::string& words = "") {
  int written = 0;
  for (int row = 1; row <= terminal.Rows(); ++row) {
    std::string line = terminal.TextAt(1, row, terminal.Columns());
    line.erase(line.find_last_not_of(' ') + 1);
    if (line.empty()) continue;
    if (line != words) return false;
    ++written;
  }
  return written == (words.empty() ? 0 : 1);
}

// The options menu and the password screen are worked and left by their keys, whether or not the
// terminal reports the mouse: vt220 names no mouse key, the Linux console names one that reports
// nothing without a mouse daemon (none runs here).
class KeyboardWaysInTerminal : public ::testing::TestWithParam<const char*> {};

TEST_P(KeyboardWaysInTerminal, LeaveTheOptionsMenuAndThePasswordScreen) {
  PlayDirectory play;
  PtyTerminal terminal(ZZ_BINARY, play.Path(), OnTerminal(GetParam()));
  ReachMainMenu(terminal);
  EXPECT_EQ(terminal.CurrentModes().Mouse, VTERM_PROP_MOUSE_NONE);

  terminal.Send("o");
  ASSERT_TRUE(terminal.WaitUntil([&] { return terminal.Contains("Ohne Maus:"); }, 3s)) << terminal.Dump();
  terminal.PressKey(VTERM_KEY_DOWN);
  terminal.Pump(200ms);
  terminal.Send("a");
  ASSERT_TRUE(terminal.WaitForText(16, 3, Welcome, 3s)) << terminal.Dump();

  terminal.Send("p");
  ASSERT_TRUE(terminal.WaitUntil([&] { return terminal.Contains("<ESC>"); }, 3s)) << terminal.Dump();
  terminal.Send("\x1b");
  ASSERT_TRUE(terminal.WaitForText(16, 3, Welcome, 3s)) << terminal.Dump();

  terminal.Send("v");
  EXPECT_EQ(terminal.WaitForExit(ExitTimeout), 0) << terminal.Dump();
  EXPECT_TRUE(terminal.CookedInput());
}

INSTANTIATE_TEST_SUITE_P(Types, KeyboardWaysInTerminal, ::testing::Values("vt220", "linux"),
                         [](const auto& param) { return std::string(param.param) == "linux" ? "Linux" : "Vt220"; });

// Without an alternate screen the last picture stays on the terminal: the blank screen of the end,
// and after missing level files the message, said once more when the terminal was given back.
struct FinalScreenCase {
  const char* Name;
  const char* Term;
  int MissingLevel;
  const char* LastWords;
};
void PrintTo(const FinalScreenCase& c, std::ostream* out) { *out << c.Name; }

class FinalScreenInTerminal : public ::testing::TestWithParam<FinalScreenCase> {};

TEST_P(FinalScreenInTerminal, IsBlankWithTheCursorShown) {
  const FinalScreenCase& c = GetParam();
  PlayDirectory play(c.MissingLevel);
  PtyTerminal terminal(ZZ_BINARY, play.Path(), OnTerminal(c.Term));
  if (c.MissingLevel == 0) {
    ReachMainMenu(terminal);
    terminal.Send("v");
  }
  EXPECT_EQ(terminal.WaitForExit(CalibrationTimeout), 0) << terminal.Dump();
  EXPECT_TRUE(ScreenBlankBut(terminal, c.LastWords)) << terminal.Dump();
  EXPECT_TRUE(terminal.CurrentModes().CursorVisible);
  // In the terminal's own colours, the cell under the cursor too: not the game's black.
  for (int row = 1; row <= terminal.Rows(); ++row)
    for (int column = 1; column <= terminal.Columns(); ++column) {
      const Cell cell = terminal.CellAt(column, row);
      ASSERT_TRUE(cell.Foreground == -1 && cell.Background == -1)
          << column << "," << row << ": " << cell.Foreground << " on " << cell.Background;
    }
  EXPECT_EQ(LastSgr(terminal.Output()), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, FinalScreenInTerminal,
                         ::testing::Values(FinalScreenCase{"Vt100", "vt100", 0, ""},
                                           FinalScreenCase{"Linux", "linux", 0, ""},
                                           FinalScreenCase{"Vt100MissingLevel", "vt100", 9,
                                                           "zickzack: LEVEL-Dateien nicht im Verzeichnis der EXE-Datei!"}),
                         [](const auto& param) { return std::string(param.param.Name); });

// A vt100 cannot hide its cursor: after every picture it waits in the bottom-right corner, not
// where the last change left it.
TEST(TerminalTypes, ACursorThatCannotBeHiddenWaitsInTheCorner) {
  PlayDirectory play;
  PtyTerminal terminal(ZZ_BINARY, play.Path(), OnTerminal("vt100"));
  ASSERT_TRUE(terminal.WaitForText(22, 10, CalibrationText, StartTimeout)) << terminal.Dump();
  EXPECT_TRUE(terminal.WaitUntil([&] { return terminal.CursorPosition() == std::pair{80, 25}; }, 2s))
      << terminal.CursorPosition().first << "," << terminal.CursorPosition().second;
  ReachMainMenu(terminal);
  ASSERT_EQ(StartGame(terminal, {.Names = {"Erna"}}), "") << terminal.Dump();
  terminal.Send(" ");  // the worm moves: every picture changes the field
  for (int picture = 0; picture < 20; ++picture) {
    size_t before = terminal.Output().size();
    ASSERT_TRUE(terminal.WaitUntil(
        [&] { return terminal.Output().size() > before && terminal.CursorPosition() == std::pair{80, 25}; }, 2s))
        << terminal.CursorPosition().first << "," << terminal.CursorPosition().second << "\n" << terminal.Dump();
  }
  terminal.Send("\x03");
  EXPECT_EQ(terminal.WaitForExit(ExitTimeout), 130);
}

// A terminfo entry whose give-back runs past a few hundred bytes (a long rmcup here): a crash, whose
// handler writes them, still gives the screen back whole.
TEST(TerminalTypes, ACrashGivesTheScreenBackWhateverTheLengthOfTheBytes) {
  PlayDirectory play;
  std::string rmcup;
  while (rmcup.size() < 600) rmcup += "\\E[m";
  std::filesystem::path source = play.Path() / "long-rmcup.src";
  std::ofstream(source) << "zz-long-rmcup|xterm with a long rmcup,\n  rmcup=" << rmcup
                        << "\\E[?1049l\\E[23;0;0t, use=xterm-256color,\n";
  std::string tic = "tic -x -o '" + (play.Path() / "terminfo").string() + "' '" + source.string() + "'";
  ASSERT_EQ(std::system(tic.c_str()), 0);
  PtyTerminal terminal(ZZ_BINARY, play.Path(),
                       Launch{.Arguments = {"--quick"},
                              .Environment = {{"TERMINFO", (play.Path() / "terminfo").string()}},
                              .Term = "zz-long-rmcup"});
  ReachMainMenu(terminal);
  ASSERT_TRUE(terminal.CurrentModes().AltScreen);
  kill(terminal.Pid(), SIGSEGV);
  EXPECT_EQ(terminal.WaitForExit(ExitTimeout), 128 + SIGSEGV);
  EXPECT_FALSE(terminal.CurrentModes().AltScreen) << terminal.Dump();
  EXPECT_EQ(terminal.CurrentModes().Mouse, VTERM_PROP_MOUSE_NONE);
  EXPECT_TRUE(terminal.CookedInput());
}

// Whether the program's output repeats a character (rep: CSI n b) from `from` on.
bool RepeatsFrom(const PtyTerminal& terminal, size_t from) {
  static const std::regex repeat("\x1b\\[[0-9]+b");
  const std::string& out = terminal.Output();
  return from <= out.size() && std::regex_search(out.begin() + static_cast<long>(from), out.end(), repeat);
}

// Where the question at the start (where the cursor stands) ends in the output; npos before it.
size_t AfterTheQuestion(const PtyTerminal& terminal) {
  size_t question = terminal.Output().find("\x1b[6n");
  return question == std::string::npos ? question : question + 4;
}

bool RepeatsAfterTheQuestion(const PtyTerminal& terminal) { return RepeatsFrom(terminal, AfterTheQuestion(terminal)); }

// Both terminals show the same screen (the one with rep pumped along while the other is waited on).
void ExpectTheSameScreen(PtyTerminal& with, PtyTerminal& without) {
  EXPECT_TRUE(without.WaitUntil(
      [&] {
        with.Pump(10ms);
        return without.Dump() == with.Dump();
      },
      3s))
      << "without rep:\n" << without.Dump() << "\nwith rep:\n" << with.Dump();
}

Launch QuickWith(Repeats repeats, Replies replies) {
  return {.Arguments = {"--quick"}, .Environment = {}, .RepeatsAre = repeats, .RepliesAre = replies};
}

// TERM promises rep, and urxvt (which calls itself xterm) lacks it: asked at the start, such a
// terminal answers that the cursor stood one cell after the character, and the program does
// without; its screens then read as in a terminal that has rep.
TEST(TerminalTypes, RepIsUsedOnlyWhereTheTerminalShowedItHasIt) {
  PlayDirectory play;
  PtyTerminal with(ZZ_BINARY, play.Path(), Launch{.Arguments = {"--quick"}, .Environment = {}});
  PtyTerminal without(ZZ_BINARY, play.Path(),
                      Launch{.Arguments = {"--quick"}, .Environment = {}, .RepeatsAre = Repeats::Ignored});
  for (PtyTerminal* terminal : {&with, &without}) {
    ReachMainMenu(*terminal);
    terminal->Send("P");
    ASSERT_TRUE(terminal->WaitForText(33, 6, "PASSWORT-EINGABE", 3s)) << terminal->Dump();
  }
  EXPECT_TRUE(RepeatsAfterTheQuestion(with));
  EXPECT_FALSE(RepeatsAfterTheQuestion(without));
  ExpectTheSameScreen(with, without);
}

// The first picture does not wait for the answer (over a slow link it may come long after): the
// main menu is drawn without rep, and the answer, read with the keys whenever it comes, switches rep
// on where it shows the terminal has it. A terminal that never answers is played without.
TEST(TerminalTypes, TheAnswerAboutRepComesWhenItComesAndTheMenuDoesNotWaitForIt) {
  PlayDirectory play;
  PtyTerminal with(ZZ_BINARY, play.Path(), QuickWith(Repeats::Expanded, Replies::Held));
  PtyTerminal without(ZZ_BINARY, play.Path(), QuickWith(Repeats::Ignored, Replies::Held));
  PtyTerminal silent(ZZ_BINARY, play.Path(), QuickWith(Repeats::Expanded, Replies::Held));
  std::vector<size_t> answered;
  for (PtyTerminal* terminal : {&with, &without, &silent}) {
    ReachMainMenu(*terminal);
    EXPECT_FALSE(RepeatsAfterTheQuestion(*terminal)) << "the menu drawn before the answer came";
    ASSERT_FALSE(terminal->HeldReplies().empty()) << "asked where the cursor stands";
    answered.push_back(terminal->Output().size());
    if (terminal != &silent) terminal->ReleaseReplies();
    terminal->Send("P");
    ASSERT_TRUE(terminal->WaitForText(33, 6, "PASSWORT-EINGABE", 3s)) << terminal->Dump();
  }
  EXPECT_TRUE(RepeatsFrom(with, answered[0])) << "the late answer showed rep works";
  EXPECT_FALSE(RepeatsFrom(without, answered[1])) << "the late answer showed rep is ignored";
  EXPECT_FALSE(RepeatsAfterTheQuestion(silent)) << "no answer";
  ExpectTheSameScreen(with, without);
  ExpectTheSameScreen(with, silent);
}

// What is typed while the answer is on its way is the game's: a key, then the answer in the same
// read, or a key and never an answer.
TEST(TerminalTypes, AKeyTypedBeforeTheAnswerAboutRepIsNotLost) {
  const struct {
    Repeats RepeatsAre;
    bool Answered;
    bool RepUsed;
  } cases[] = {{Repeats::Expanded, true, true}, {Repeats::Ignored, true, false}, {Repeats::Expanded, false, false}};
  for (const auto& answer : cases) {
    SCOPED_TRACE(answer.Answered ? (answer.RepUsed ? "rep works" : "rep ignored") : "no answer");
    PlayDirectory play;
    PtyTerminal terminal(ZZ_BINARY, play.Path(), QuickWith(answer.RepeatsAre, Replies::Held));
    ASSERT_TRUE(terminal.WaitUntil([&] { return !terminal.HeldReplies().empty(); }, CalibrationTimeout))
        << terminal.Dump();
    if (answer.Answered) terminal.ReleaseReplies("P");
    else terminal.Send("P");
    ASSERT_TRUE(terminal.WaitForText(33, 6, "PASSWORT-EINGABE", 3s)) << terminal.Dump();
    // The answer in the same read was taken too: the main menu, drawn next, has rep where it works.
    terminal.Send("\x1b");
    ASSERT_TRUE(terminal.WaitForText(16, 3, Welcome, 3s)) << terminal.Dump();
    EXPECT_EQ(RepeatsAfterTheQuestion(terminal), answer.RepUsed);
  }
}

TEST(TerminalTypes, WithoutCursorAddressingTheProgramRefusesInGerman) {
  PlayDirectory play;
  PtyTerminal terminal(ZZ_BINARY, play.Path(), OnTerminal("dumb"));
  EXPECT_EQ(terminal.WaitForExit(ExitTimeout), 1) << terminal.Dump();
  EXPECT_TRUE(terminal.Contains("Terminaltyp ohne Cursorsteuerung (TERM).")) << terminal.Dump();
  EXPECT_TRUE(terminal.CookedInput());
}

// Ctrl+Z and SIGTSTP, and the stops a terminal sends a program outside its foreground (SIGTTOU,
// SIGTTIN), give the terminal back whole, then take it over again and draw the screen afresh.
// (Started as a session leader, the program cannot stop here: no shell could continue it.)
struct SuspendWay {
  const char* Name;
  int Signal;  // 0: the Ctrl+Z key
};
void PrintTo(const SuspendWay& way, std::ostream* out) { *out << way.Name; }

class SuspendInTerminal : public ::testing::TestWithParam<SuspendWay> {};

TEST_P(SuspendInTerminal, GivesTheTerminalBackWholeAndTakesItOverAgain) {
  PlayDirectory play;
  PtyTerminal terminal(ZZ_BINARY, play.Path());
  ReachMainMenu(terminal);
  terminal.Pump(300ms);
  size_t before = terminal.Output().size();
  if (GetParam().Signal == 0) terminal.Send("\x1a");
  else kill(terminal.Pid(), GetParam().Signal);
  terminal.Pump(500ms);
  std::string after = terminal.Output().substr(before);
  size_t mouseOff = after.find("\x1b[?1003l");
  size_t mainScreen = after.find("\x1b[?1049l");
  size_t altScreen = after.find("\x1b[?1049h", mainScreen == std::string::npos ? 0 : mainScreen);
  size_t mouseOn = after.find("\x1b[?1003h", mouseOff == std::string::npos ? 0 : mouseOff);
  ASSERT_NE(mouseOff, std::string::npos);
  ASSERT_NE(mainScreen, std::string::npos);
  EXPECT_NE(altScreen, std::string::npos);
  EXPECT_NE(mouseOn, std::string::npos);
  EXPECT_LT(mouseOff, altScreen);
  EXPECT_TRUE(terminal.CurrentModes().AltScreen);
  EXPECT_NE(terminal.CurrentModes().Mouse, VTERM_PROP_MOUSE_NONE);
  EXPECT_TRUE(terminal.WaitForText(16, 3, Welcome, 1s)) << terminal.Dump();
  EXPECT_TRUE(terminal.RawInput());
  LeaveProgram(terminal);
}

INSTANTIATE_TEST_SUITE_P(Ways, SuspendInTerminal,
                         ::testing::Values(SuspendWay{"CtrlZ", 0}, SuspendWay{"Sigtstp", SIGTSTP},
                                           SuspendWay{"Sigttou", SIGTTOU}, SuspendWay{"Sigttin", SIGTTIN}),
                         [](const auto& param) { return std::string(param.param.Name); });

// An Up arrow whose bytes arrived 60 ms apart turns the worm; it neither opens the pause dialog nor
// abandons the game with its A.
TEST(SplitKeySequenceInTerminal, IsTheKeyItBegan) {
  PlayDirectory play;
  PtyTerminal terminal(ZZ_BINARY, play.Path());
  ReachMainMenu(terminal);
  ASSERT_EQ(StartGame(terminal, {{"Lena"}, 50}), "") << terminal.Dump();
  terminal.Send(" ");
  terminal.Pump(300ms);
  terminal.Send("\x1b");
  terminal.Pump(60ms);
  terminal.Send("[A");
  terminal.Pump(500ms);
  EXPECT_FALSE(terminal.Contains(PauseMessage)) << terminal.Dump();
  EXPECT_FALSE(terminal.Contains(Welcome)) << terminal.Dump();
  // The worm went up from its start row 13 instead of on to the right.
  std::vector<CellPosition> worm = BlockCells(terminal, XtermWorm1);
  ASSERT_FALSE(worm.empty()) << terminal.Dump();
  EXPECT_LT(std::min_element(worm.begin(), worm.end(), [](auto a, auto b) { return a.Row < b.Row; })->Row, 13)
      << terminal.Dump();
}

}  // namespace
}  // namespace zz::test
