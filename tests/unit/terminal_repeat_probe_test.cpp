// Asking the terminal whether it repeats a character (rep): the question on the third row, and the
// answer as the terminal's bytes come in, a few at a time, with keys typed before or after it.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "hosts/terminal/repeat_probe.h"

namespace zz {
namespace {

TerminalCapabilities XtermLike() {
  TerminalCapabilities caps;
  caps.CursorAddress = "\x1b[%i%p1%d;%p2%dH";
  caps.Repeat = "%p1%c\x1b[%p2%{1}%-%db";
  caps.CursorReport = "\x1b[6n";
  caps.CursorReportFormat = "\x1b[%i%d;%dR";
  return caps;
}

TEST(TerminalRepeatProbeTest, TheQuestionWritesFourCharactersOnTheThirdRowAndAsksWhereTheCursorStands) {
  EXPECT_EQ(RepeatQuestion(XtermLike()), "\x1b[3;1Hx\x1b[3b\x1b[6n");
  // Without rep, without a way to ask or without a form of answer, nothing is asked.
  for (std::string TerminalCapabilities::*missing :
       {&TerminalCapabilities::Repeat, &TerminalCapabilities::CursorReport,
        &TerminalCapabilities::CursorReportFormat}) {
    TerminalCapabilities caps = XtermLike();
    caps.*missing = "";
    EXPECT_EQ(RepeatQuestion(caps), "");
  }
}

TEST(TerminalRepeatProbeTest, OnlyAWholeReportOfTheThirdRowAnswersAndOnlyItsFifthColumnMeansRep) {
  struct Case {
    std::string Sent;
    std::optional<bool> Answer;
  };
  const Case cases[] = {
      {"\x1b[3;5R", true},
      {"\x1b[3;2R", false},  // the character written once: no rep
      {"\x1b[3;4R", false},
      {"\x1b[3;6R", false},
      {"\x1b[3;1R", false},
      {"\x1b[03;00005R", true},  // five digits at most in each number
      {"\x1b[3;000005R", std::nullopt},
      {"\x1b[000003;5R", std::nullopt},
      // No answer yet, or one cut short.
      {"", std::nullopt},
      {"\x1b", std::nullopt},
      {"\x1b[", std::nullopt},
      {"\x1b[3", std::nullopt},
      {"\x1b[3;", std::nullopt},
      {"\x1b[3;5", std::nullopt},
      // Not a report.
      {"\x1b[;5R", std::nullopt},
      {"\x1b[3;R", std::nullopt},
      {"\x1b[3:5R", std::nullopt},
      {"\x1b[3;5r", std::nullopt},
      {"\x1bO3;5R", std::nullopt},
      {"[3;5R", std::nullopt},
      // A report of another row is a key (Ctrl+F3 in xterm is "\x1b[1;5R"), not the answer.
      {"\x1b[1;5R", std::nullopt},
      {"\x1b[1;2R", std::nullopt},
      {"\x1b[2;5R", std::nullopt},
      {"\x1b[4;5R", std::nullopt},
      {"\x1b[13;5R", std::nullopt},
      {"\x1b[1;5R\x1b[3;2R", false},
      {"\x1b[1;2R\x1b[3;5R", true},
      // Keys typed before or after the answer.
      {"a\x1b[3;5R", true},
      {"\x1b\x1b[3;5R", true},
      {"\x1b[3\x1b[3;5R", true},
      {"\x1b[A\x1b[3;2R", false},
      {"\x1b[3;5Rq", true},
      {"\x1b[3;2R\x1b[3;5R", false},  // the first report counts
  };
  for (const Case& c : cases) EXPECT_EQ(RepeatAnswer(c.Sent), c.Answer) << testing::PrintToString(c.Sent);
}

}  // namespace
}  // namespace zz
