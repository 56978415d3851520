// Asking the terminal for room: only terminals of the xterm family are asked, only when too small,
// and never to shrink.
#include <gtest/gtest.h>

#include "hosts/terminal/size_request.h"

namespace zz {
namespace {

TEST(TerminalSizeRequestTest, OnlyAnXtermTooSmallIsAskedToGrow) {
  struct Case {
    const char* Term;
    TerminalSize Now;
    const char* Request;
  };
  const TerminalSize wanted{80, 25};
  const Case cases[] = {
      {"xterm-256color", {80, 24}, "\x1b[8;25;80t"},  // a menu's default terminal
      {"xterm", {60, 20}, "\x1b[8;25;80t"},
      {"vte-256color", {80, 24}, "\x1b[8;25;80t"},
      {"xterm-256color", {120, 24}, "\x1b[8;25;120t"},  // wider already: stays as wide
      {"xterm-256color", {70, 40}, "\x1b[8;40;80t"},
      {"xterm-256color", {80, 25}, ""},
      {"xterm-256color", {132, 50}, ""},
      {"tmux-256color", {80, 24}, ""},  // multiplexers share their size
      {"screen", {80, 24}, ""},
      {"linux", {80, 24}, ""},
      {"vt100", {80, 24}, ""},
      {"", {80, 24}, ""},
      {"xtermish", {80, 24}, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SizeRequest(c.Term, c.Now, wanted), c.Request) << c.Term << " " << c.Now.Columns << "x" << c.Now.Rows;
}

}  // namespace
}  // namespace zz
