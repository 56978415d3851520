// The window game as the Debian packages ship it: both packages unpacked into a root of their own,
// started as `zickzack --window` from a directory without levels. The packages come from
// `make package`; ZZ_PACKAGES names the directory that holds them.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "pty/finished_process.h"
#include "pty/screen_texts.h"
#include "xvfb/x_display.h"

namespace zz::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr Milliseconds WindowTimeout{10000};

fs::path PackageOf(const fs::path& directory, const std::string& name) {
  for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
    const std::string file = entry.path().filename();
    if (file.starts_with(name + "_") && file.ends_with(".deb")) return entry.path();
  }
  return {};
}

TEST(WindowGameFromItsPackage, StartsFromTheTerminalGameWithItsIconAndFindsTheInstalledLevels) {
  const char* packages = std::getenv("ZZ_PACKAGES");
  if (!packages || !*packages) GTEST_SKIP() << "ZZ_PACKAGES unset: make package, then ZZ_PACKAGES=BUILD_DIR/packages";
  XDisplay display;
  ASSERT_TRUE(display.Ready()) << "Xvfb did not start";
  PlayDirectory scratch(0);
  const fs::path root = scratch.Path() / "root";
  for (const char* name : {"zickzack", "zickzack-window"}) {
    const fs::path deb = PackageOf(packages, name);
    ASSERT_FALSE(deb.empty()) << name << " package missing in " << packages;
    const FinishedProcess unpacked = RunToTheEnd({"/usr/bin/dpkg-deb", "-x", deb.string(), root.string()});
    ASSERT_EQ(unpacked.Status, 0) << unpacked.Err;
  }
  // No level files where it starts: the installed ones must be found from the program files.
  const fs::path empty = scratch.Path() / "anywhere";
  const fs::path home = scratch.Path() / "home";
  fs::create_directories(empty);
  fs::create_directories(home);
  ::setenv("HOME", home.c_str(), 1);
  ::unsetenv("XDG_DATA_HOME");
  WindowedGame game(display, empty, {"--window", "--quick"}, (root / "usr/games/zickzack").string());
  ASSERT_TRUE(game.WaitForWindow(WindowTimeout)) << "no window";
  ASSERT_TRUE(WaitForMainMenu(game, WindowTimeout)) << "no main menu";
  EXPECT_EQ(game.IconSize(), std::make_pair(64, 64));
  game.Key("v");
  EXPECT_EQ(game.WaitForExit(5s), 0);
  std::set<std::string> data;
  for (const fs::directory_entry& entry : fs::directory_iterator(home / ".local/share/zickzack"))
    data.insert(entry.path().filename());
  // The six data files, and the locks beside the two tables that copies sharing them hold.
  const std::set<std::string> expected = {"records.dat", "records2.dat", "user0.dat", "user1.dat", "user2.dat",
                                          "data.ini", "records.dat.lock", "records2.dat.lock"};
  EXPECT_EQ(data, expected);
  for (const fs::directory_entry& entry : fs::directory_iterator(empty))  // only what the test keeps there
    EXPECT_EQ(entry.path().filename(), ".standard-output");
}

}  // namespace
}  // namespace zz::test
