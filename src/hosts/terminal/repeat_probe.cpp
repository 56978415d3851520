#include "hosts/terminal/repeat_probe.h"

#include <algorithm>
#include <charconv>

namespace zz {

namespace {

constexpr int QuestionRow = 3;  // counted from 1
constexpr int Repeats = 4;      // the character written this many times in all

// The number of one to five digits at the start of `text`, which is then left after it.
std::optional<int> TakeNumber(std::string_view& text) {
  const size_t digits = std::min(text.find_first_not_of("0123456789"), text.size());
  if (digits == 0 || digits > 5) return std::nullopt;
  int number = 0;
  std::from_chars(text.data(), text.data() + digits, number);
  text.remove_prefix(digits);
  return number;
}

// The report "row;columnR" at the start of `text` (what follows a control sequence's "\x1b[").
std::optional<CursorReport> ReportAt(std::string_view text) {
  std::optional<int> row = TakeNumber(text);
  if (!row || !text.starts_with(';')) return std::nullopt;
  text.remove_prefix(1);
  std::optional<int> column = TakeNumber(text);
  if (!column || !text.starts_with('R')) return std::nullopt;
  return CursorReport{.Column = *column, .Row = *row};
}

}  // namespace

std::string RepeatQuestion(const TerminalCapabilities& caps) {
  if (caps.Repeat.empty() || caps.CursorReport.empty() || caps.CursorReportFormat.empty()) return "";
  return Expand(caps.CursorAddress, QuestionRow - 1, 0) + Expand(caps.Repeat, 'x', Repeats) + caps.CursorReport;
}

std::optional<bool> RepeatAnswer(const CursorReport& report) {
  if (report.Row != QuestionRow) return std::nullopt;
  return report.Column == 1 + Repeats;
}

std::optional<CursorReport> QuestionRowReport(std::string_view sent) {
  for (size_t at = sent.find("\x1b["); at != std::string_view::npos; at = sent.find("\x1b[", at + 1)) {
    std::optional<CursorReport> report = ReportAt(sent.substr(at + 2));
    if (report && report->Row == QuestionRow) return report;
  }
  return std::nullopt;
}

}  // namespace zz
