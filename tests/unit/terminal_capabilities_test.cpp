// A terminfo entry from outside: a capability that wants parameters other than the numbers the
// writer fills in counts as absent, and nothing is expanded with numbers where a string is fetched.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "hosts/terminal/terminal_capabilities.h"
#include "support/temp_dir.h"

namespace zz {
namespace {

// Compiles `entry` with tic into a database of its own, which TERMINFO then names.
class CraftedTerminfo {
 public:
  explicit CraftedTerminfo(const std::string& entry) {
    std::ofstream(dir_.Path() / "entry.src") << entry;
    std::string command = "tic -x -o '" + (dir_.Path() / "db").string() + "' '" +
                          (dir_.Path() / "entry.src").string() + "' 2>/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << entry;
    const char* before = std::getenv("TERMINFO");
    if (before) before_ = before;
    setenv("TERMINFO", (dir_.Path() / "db").c_str(), 1);
  }
  ~CraftedTerminfo() {
    if (before_) setenv("TERMINFO", before_->c_str(), 1);
    else unsetenv("TERMINFO");
  }

 private:
  test::ScopedTempDir dir_;
  std::optional<std::string> before_;
};

TEST(TerminalCapabilities, OnesThatFetchAStringCountAsAbsent) {
  CraftedTerminfo crafted(
      "zz-crafted|made up,\n"
      "  cols#80, lines#25, colors#256, pairs#65536,\n"
      "  cup=\\E[%p1%s;%p2%dH, setaf=\\E[38;5;%p1%sm, setab=\\E[48;5;%p1%lm,\n"
      "  hpa=\\E[%p1%:-3sG, vpa=\\E[%p1%%%dd, rep=%p1%c\\E[%p2%{1}%-%db,\n"
      "  cub=\\E[%p1%'s'%dD, sgr0=\\E[0m%s,\n");
  std::optional<TerminalCapabilities> caps = ReadTerminfo("zz-crafted");
  ASSERT_TRUE(caps.has_value());
  EXPECT_EQ(caps->CursorAddress, "");
  EXPECT_EQ(caps->Foreground, "");
  EXPECT_EQ(caps->Background, "");
  EXPECT_EQ(caps->ColumnAddress, "");
  // %% is a percent sign, %'s' the character s, and %c takes a number: these stay.
  EXPECT_EQ(caps->RowAddress, "\x1b[%p1%%%dd");
  EXPECT_EQ(caps->Repeat, "%p1%c\x1b[%p2%{1}%-%db");
  EXPECT_EQ(caps->LeftBy, "\x1b[%p1%'s'%dD");
  EXPECT_EQ(Expand(caps->RowAddress, 7), "\x1b[%7d");
  // Sent as it stands, never expanded.
  EXPECT_EQ(caps->AttributesOff, "\x1b[0m%s");
}

}  // namespace
}  // namespace zz
