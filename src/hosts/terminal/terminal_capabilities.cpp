#include "hosts/terminal/terminal_capabilities.h"

// term.h defines a macro for every capability name: it stays inside this file.
#include <term.h>
#include <unistd.h>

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
  caps.CursorAddress = String("cup");
  caps.ColumnAddress = String("hpa");
  caps.RowAddress = String("vpa");
  caps.Left = String("cub1");
  caps.Right = String("cuf1");
  caps.Up = String("cuu1");
  caps.Down = String("cud1");
  caps.LeftBy = String("cub");
  caps.RightBy = String("cuf");
  caps.UpBy = String("cuu");
  caps.DownBy = String("cud");
  caps.CarriageReturn = String("cr");
  caps.Repeat = String("rep");
  caps.InsertOn = String("smir");
  caps.InsertOff = String("rmir");
  caps.InsertChar = String("ich1");
  caps.InsertChars = String("ich");
  caps.Clear = String("clear");
  caps.AttributesOff = String("sgr0");
  caps.Bold = String("bold");
  caps.Reverse = String("rev");
  caps.Foreground = String("setaf");
  caps.Background = String("setab");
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
