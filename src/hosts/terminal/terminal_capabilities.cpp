#include "hosts/terminal/terminal_capabilities.h"

// term.h defines a macro for every capability name: it stays inside this file.
#include <term.h>
#include <unistd.h>

#include <string_view>

namespace zz {

namespace {

// Padding ($<5>) is for terminals on slow serial lines; a terminal emulator needs none, and the
// writer counts bytes it sends.
std::string WithoutPadding(const char* value) {
  std::string out;
  for (const char* p = value; *p; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      while (*p && *p != '>') ++p;
      if (!*p) break;
      continue;
    }
    out += *p;
  }
  return out;
}

std::string String(const char* name) {
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  return WithoutPadding(value);
}

// Whether the capability fetches nothing but numbers from its parameters: %s and %l take a string
// (a pointer), which the numbers the writer passes are not.
bool TakesNumbersOnly(std::string_view capability) {
  for (size_t at = capability.find('%'); at != std::string_view::npos; at = capability.find('%', at)) {
    ++at;
    if (at < capability.size() && capability[at] == '%') {
      ++at;
      continue;
    }
    // printf's form %[[:]flags][width[.precision]]conversion
    at = capability.find_first_not_of(":-+# 0123456789.", at);
    if (at < capability.size() && (capability[at] == 's' || capability[at] == 'l')) return false;
  }
  return true;
}

// A capability the writer fills in with numbers; one that wants other parameters counts as absent.
std::string NumberString(const char* name) {
  std::string value = String(name);
  return TakesNumbersOnly(value) ? value : std::string();
}

bool Flag(const char* name) { return tigetflag(name) > 0; }

int Number(const char* name) {
  int value = tigetnum(name);
  return value > 0 ? value : 0;
}

}  // namespace

std::optional<TerminalCapabilities> ReadTerminfo(const char* term) {
  int error = 0;
  // Standard output is the terminal; setupterm learns nothing from it that the writer uses, but
  // it wants one. Only the entry is read: nothing is sent.
  if (setupterm(term, STDOUT_FILENO, &error) != 0) return std::nullopt;
  TerminalCapabilities caps;
  caps.CursorAddress = NumberString("cup");
  caps.ColumnAddress = NumberString("hpa");
  caps.RowAddress = NumberString("vpa");
  caps.Left = String("cub1");
  caps.Right = String("cuf1");
  caps.Up = String("cuu1");
  caps.Down = String("cud1");
  caps.LeftBy = NumberString("cub");
  caps.RightBy = NumberString("cuf");
  caps.UpBy = NumberString("cuu");
  caps.DownBy = NumberString("cud");
  caps.CarriageReturn = String("cr");
  caps.Repeat = NumberString("rep");
  caps.InsertOn = String("smir");
  caps.InsertOff = String("rmir");
  caps.InsertChar = String("ich1");
  caps.InsertChars = NumberString("ich");
  caps.Clear = String("clear");
  caps.AttributesOff = String("sgr0");
  caps.Bold = String("bold");
  caps.Reverse = String("rev");
  caps.Foreground = NumberString("setaf");
  caps.Background = NumberString("setab");
  caps.Colours = Number("colors");
  caps.Pairs = Number("pairs");
  caps.BackColourErase = Flag("bce");
  caps.MovesWithAttributes = Flag("msgr");
  caps.AutomaticMargins = Flag("am");
  caps.NewlineGlitch = Flag("xenl");
  caps.EnterScreen = String("smcup");
  caps.LeaveScreen = String("rmcup");
  caps.CursorHidden = String("civis");
  caps.CursorNormal = String("cnorm");
  caps.MouseKey = String("kmous");
  caps.CursorReport = String("u7");
  caps.CursorReportFormat = String("u6");
  caps.StatusLine = Flag("hs");
  caps.ToStatusLine = String("tsl");
  caps.FromStatusLine = String("fsl");
  caps.ClearStatusLine = String("dsl");
  caps.XtermTitle = Flag("XT");
  caps.Columns = Number("cols");
  caps.Lines = Number("lines");
  del_curterm(cur_term);  // everything needed is copied out
  return caps;
}

std::string Expand(const std::string& capability, int first, int second) {
  if (capability.empty()) return {};
  const char* expanded = tiparm(capability.c_str(), first, second);
  return expanded == nullptr ? std::string() : std::string(expanded);
}

}  // namespace zz
