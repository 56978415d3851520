// Asking the terminal whether it repeats a character (rep): the question on the third row, and the
// answer, as the key decoder hands it on with the keys and as a wait that reads the bytes itself finds
// it among them, cut short, with keys typed before or after it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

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

TEST(TerminalRepeatProbeTest, OnlyAReportOfTheThirdRowAnswersAndOnlyItsFifthColumnMeansRep) {
  struct Case {
    CursorReport Report;
    std::optional<bool> Answer;
  };
  const Case cases[] = {
      {{.Column = 5, .Row = 3}, true},          {{.Column = 2, .Row = 3}, false},
      {{.Column = 4, .Row = 3}, false},         {{.Column = 6, .Row = 3}, false},
      {{.Column = 1, .Row = 3}, false},         {{.Column = 5, .Row = 1}, std::nullopt},
      {{.Column = 5, .Row = 2}, std::nullopt},  {{.Column = 5, .Row = 4}, std::nullopt},
      {{.Column = 2, .Row = 25}, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RepeatAnswer(c.Report), c.Answer) << "row " << c.Report.Row << " column " << c.Report.Column;
}

// The answer among what the terminal sent, as a wait that reads the bytes itself sees it.
std::optional<bool> AnswerIn(std::string_view sent) {
  std::optional<CursorReport> report = QuestionRowReport(sent);
  if (!report) return std::nullopt;
  EXPECT_EQ(report->Row, 3) << testing::PrintToString(std::string(sent));
  return RepeatAnswer(*report);
}

TEST(TerminalRepeatProbeTest, AmongTheBytesSentOnlyAWholeReportOfTheThirdRowIsTheAnswer) {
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
  for (const Case& c : cases) EXPECT_EQ(AnswerIn(c.Sent), c.Answer) << testing::PrintToString(c.Sent);
}

// The key decoder and the question agree on the report's numbers: the answer read with the keys.
TEST(TerminalRepeatProbeTest, TheAnswerReadWithTheKeysIsTheSame) {
  for (const auto& [sent, answer] : {std::pair{"\x1b[3;5R", true}, std::pair{"\x1b[3;2R", false}}) {
    KeyDecoder decoder;
    std::vector<TerminalInput> decoded;
    decoder.Feed(sent, 0, decoded);
    ASSERT_EQ(decoded.size(), 1u) << sent;
    const auto* report = std::get_if<CursorReport>(&decoded[0]);
    ASSERT_NE(report, nullptr) << sent;
    EXPECT_EQ(RepeatAnswer(*report), answer) << sent;
  }
}

}  // namespace
}  // namespace zz
