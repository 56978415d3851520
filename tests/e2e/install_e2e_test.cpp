// Installed like any game: the files in their places under a prefix, and the installed program
// started from anywhere finds its levels and keeps its data files in the player's data directory,
// while a directory that holds the level files is played in as it always was.
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "e2e/e2e.h"
#include "pty/finished_process.h"

namespace zz::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const char* const DataFiles[] = {"records.dat", "records2.dat", "user0.dat", "user1.dat", "user2.dat", "data.ini"};
// Beside the tables, for copies of the program that share them.
const char* const LockFiles[] = {"records.dat.lock", "records2.dat.lock"};

std::set<std::string> FilesAStartLeaves() {
  std::set<std::string> names(std::begin(DataFiles), std::end(DataFiles));
  names.insert(std::begin(LockFiles), std::end(LockFiles));
  return names;
}

std::set<std::string> NamesIn(const fs::path& directory) {
  std::set<std::string> names;
  if (fs::is_directory(directory))
    for (const fs::directory_entry& entry : fs::directory_iterator(directory)) names.insert(entry.path().filename());
  return names;
}

std::string TextOf(const fs::path& file) {
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One installation into a fresh prefix for all the tests here; a home and a place to start from
// beside it.
class InstalledGame : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string pattern = (fs::temp_directory_path() / "zickzack-install-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    // One install at a time from the build: each writes its desktop file for its prefix into the
    // build directory first, and the tests of this suite run side by side, one process each.
    const int lock = open((fs::path(ZZ_BUILD_DIR) / "e2e-install.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(lock, 0);
    flock(lock, LOCK_EX);
    installed_ = RunToTheEnd({ZZ_CMAKE, "--install", ZZ_BUILD_DIR, "--prefix", (root_ / "prefix").string()});
    close(lock);
  }
  static void TearDownTestSuite() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  void SetUp() override {
    ASSERT_EQ(installed_.Status, 0) << installed_.Out << installed_.Err;
    fs::remove_all(Home());
    fs::create_directories(Home());
  }

  static fs::path Prefix() { return root_ / "prefix"; }
  static fs::path Home() { return root_ / "home"; }
  static std::string Binary() { return (Prefix() / "bin" / "zickzack").string(); }
  static fs::path WindowProgram() { return Prefix() / "libexec" / "zickzack" / "zickzack-window"; }

  // From the main menu: one game of one player at speed 20, its worm run into the border
  // once, then abandoned; and out with V.
  static void PlayOneShortGameAndLeave(PtyTerminal& terminal) {
    ASSERT_TRUE(terminal.WaitForText(16, 3, Welcome, StartTimeout)) << terminal.Dump();
    ASSERT_EQ(StartGame(terminal, {{"Erna"}, 20}), "") << terminal.Dump();
    terminal.Send(" ");
    ASSERT_TRUE(WaitForMessage(terminal, "Erna hat ein Leben verloren. Noch 4 Leben.", 5s)) << terminal.Dump();
    terminal.Send(" ");
    ASSERT_TRUE(WaitForMessage(terminal, LevelStartMessage(1), 3s)) << terminal.Dump();
    terminal.Send(" ");
    ASSERT_NO_FATAL_FAILURE(AbandonToMainMenu(terminal));
    LeaveProgram(terminal);
  }

  static inline fs::path root_;
  static inline FinishedProcess installed_;
};

TEST_F(InstalledGame, EachFileInItsPlace) {
  EXPECT_TRUE(fs::is_regular_file(Binary()));
  for (int level = 1; level <= 17; ++level) {
    char name[16];
    std::snprintf(name, sizeof name, "Level.%03d", level);
    EXPECT_TRUE(fs::is_regular_file(Prefix() / "share" / "zickzack" / name)) << name;
  }
  EXPECT_TRUE(TextOf(Prefix() / "share" / "man" / "man6" / "zickzack.6").starts_with(".TH ZICKZACK 6"));
  EXPECT_TRUE(fs::is_regular_file(WindowProgram()));
  // The desktop entries: the window's program by its installed path, and the game in a terminal;
  // both without the calibration, both with the icon.
  const std::string window = TextOf(Prefix() / "share" / "applications" / "zickzack.desktop");
  EXPECT_NE(window.find("\nExec=" + WindowProgram().string() + " --quick\n"), std::string::npos) << window;
  EXPECT_NE(window.find("\nTerminal=false\n"), std::string::npos) << window;
  const std::string terminal = TextOf(Prefix() / "share" / "applications" / "zickzack-terminal.desktop");
  EXPECT_NE(terminal.find("\nExec=zickzack --quick\n"), std::string::npos) << terminal;
  EXPECT_NE(terminal.find("\nTerminal=true\n"), std::string::npos) << terminal;
  for (const std::string& entry : {window, terminal}) EXPECT_NE(entry.find("\nIcon=zickzack\n"), std::string::npos);
  // The icon in every size of the theme, each a PNG of its size.
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    const std::string dimension = std::to_string(size) + "x" + std::to_string(size);
    const std::string png = TextOf(Prefix() / "share/icons/hicolor" / dimension / "apps/zickzack.png");
    ASSERT_GT(png.size(), 24u) << dimension;
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n") << dimension;
    const auto bigEndian16 = [&](size_t at) { return static_cast<unsigned char>(png[at]) << 8 | static_cast<unsigned char>(png[at + 1]); };
    EXPECT_EQ(bigEndian16(18), size) << dimension;  // the width's lower half, in IHDR
    EXPECT_EQ(bigEndian16(22), size) << dimension;  // the height's
  }
  EXPECT_NE(TextOf(Prefix() / "share/metainfo/invalid.zickzack.zickzack.metainfo.xml").find("<content_rating"),
            std::string::npos);
  for (const char* document : {"README.md", "LICENSE", "LICENSE.fonts"})
    EXPECT_TRUE(fs::is_regular_file(Prefix() / "share" / "doc" / "zickzack" / document)) << document;
}

// zickzack --window hands over to the installed window's program with its arguments (which, without a
// display, says so); a terminal game installed without it names the package to install.
TEST_F(InstalledGame, TheWindowIsTheInstalledWindowsProgramOrTheNameOfItsPackage) {
  PlayDirectory play;
  PtyTerminal window(Binary(), play.Path(),
                     Launch{.Arguments = {"--window", "--quick"},
                            .Environment = {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"HOME", Home().string()}}});
  EXPECT_EQ(window.WaitForExit(5s), 1) << window.Dump();
  EXPECT_NE(window.Output().find("Kein Bildschirm"), std::string::npos) << window.Output();

  const fs::path alone = root_ / "alone" / "bin";
  fs::create_directories(alone);
  fs::copy_file(Binary(), alone / "zickzack", fs::copy_options::overwrite_existing);
  const FinishedProcess missing = RunToTheEnd({(alone / "zickzack").string(), "--window", "--quick"});
  EXPECT_EQ(missing.Status, 1);
  EXPECT_NE(missing.Err.find("das Paket zickzack-window"), std::string::npos) << missing.Err;
  EXPECT_NE(missing.Err.find("apt install zickzack-window"), std::string::npos) << missing.Err;
}

// The manual page keeps up with the command line: every option of the usage line the installed
// program prints is in its synopsis and has its entry under OPTIONS.
TEST_F(InstalledGame, TheManualPageNamesEveryOptionOfTheUsageLine) {
  const FinishedProcess help = RunToTheEnd({Binary(), "--help"});
  ASSERT_EQ(help.Status, 0) << help.Err;
  const std::string usage = help.Out.substr(0, help.Out.find('\n'));
  const std::string manual = TextOf(Prefix() / "share" / "man" / "man6" / "zickzack.6");
  const std::string synopsis = manual.substr(0, manual.find(".SH DESCRIPTION"));
  const std::regex option("--([a-z]+)");
  int options = 0;
  for (std::sregex_iterator it(usage.begin(), usage.end(), option), end; it != end; ++it, ++options) {
    const std::string roff = "\\-\\-" + (*it)[1].str();
    EXPECT_NE(synopsis.find(roff), std::string::npos) << roff << " missing in the synopsis";
    // The entry names the option alone, with its argument, or after its one-letter spelling.
    const std::regex entryHead("\n\\.TP\n\\.(B|BI|BR \\\\-[A-Za-z] \", \") " + std::regex_replace(roff, std::regex("\\\\"), "\\\\") + "( |\n)");
    const bool entry = std::regex_search(manual, entryHead);
    EXPECT_TRUE(entry) << roff << " has no entry under OPTIONS";
  }
  EXPECT_GE(options, 3) << usage;
}

struct Start {
  const char* Name;
  const char* XdgDataHome;  // relative to the test's home; empty: unset
  const char* DataDirectory;  // where the data files are expected, relative to the test's home
};
void PrintTo(const Start& start, std::ostream* out) { *out << start.Name; }

class InstalledGameStarted : public InstalledGame, public ::testing::WithParamInterface<Start> {};

TEST_P(InstalledGameStarted, FromAnEmptyDirectoryKeepsItsFilesInTheDataDirectory) {
  const fs::path empty = Home() / "anywhere";
  fs::create_directories(empty);
  const std::string xdg = *GetParam().XdgDataHome ? (Home() / GetParam().XdgDataHome).string() : "";
  PtyTerminal terminal(Binary(), empty,
                       Launch{.Arguments = {"--quick"},
                              .Environment = {{"HOME", Home().string()}, {"XDG_DATA_HOME", xdg}}});
  ASSERT_NO_FATAL_FAILURE(PlayOneShortGameAndLeave(terminal));
  const fs::path data = Home() / GetParam().DataDirectory;
  EXPECT_EQ(NamesIn(data), FilesAStartLeaves());
  EXPECT_EQ(NamesIn(empty), std::set<std::string>{});
  EXPECT_EQ(fs::status(data).permissions() & fs::perms::all, fs::perms::owner_all);
}

INSTANTIATE_TEST_SUITE_P(Installed, InstalledGameStarted,
                         ::testing::Values(Start{"XdgDataHome", "xdg", "xdg/zickzack"},
                                           Start{"DefaultDataHome", "", ".local/share/zickzack"}),
                         [](const auto& start) { return std::string(start.param.Name); });

// As a player starts it: an ordinary user (the user nobody when the tests run as root), from the home
// directory as a desktop's terminal does, or from within the installed level directory, which holds
// every level but where the player may not write. The data files go to the player's data directory,
// owned by the player; nothing else is written.
TEST_F(InstalledGame, AsAnOrdinaryUserFromTheHomeOrTheInstalledLevelDirectory) {
  const fs::path levels = Prefix() / "share" / "zickzack";
  std::vector<std::string> prefix;
  std::string program = Binary();
  uid_t user = ::geteuid();
  if (user == 0) {
    const passwd* nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    user = nobody->pw_uid;
    ASSERT_EQ(::chown(Home().c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    fs::permissions(root_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    prefix = {"--reuid=nobody", "--regid=nogroup", "--clear-groups", Binary()};
    program = "/usr/bin/setpriv";
  }
  for (const fs::path& start : {Home(), levels}) {
    fs::remove_all(Home() / ".local");
    const fs::perms installed = fs::status(levels).permissions();
    fs::permissions(levels, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    std::vector<std::string> arguments = prefix;
    arguments.push_back("--quick");
    PtyTerminal terminal(program, start,
                         Launch{.Arguments = arguments, .Environment = {{"HOME", Home().string()}, {"XDG_DATA_HOME", ""}}});
    PlayOneShortGameAndLeave(terminal);
    fs::permissions(levels, installed);
    if (HasFatalFailure()) return;
    const fs::path data = Home() / ".local" / "share" / "zickzack";
    EXPECT_EQ(NamesIn(data), FilesAStartLeaves()) << start;
    EXPECT_EQ(NamesIn(Home()), std::set<std::string>{".local"}) << start;
    EXPECT_EQ(NamesIn(levels).size(), 17u) << start;
    struct stat info {};
    ASSERT_EQ(::stat((data / "records.dat").c_str(), &info), 0) << start;
    EXPECT_EQ(info.st_uid, user) << start;
  }
}

TEST_F(InstalledGame, FromADirectoryOfLevelFilesPlaysThere) {
  PlayDirectory play;
  const std::set<std::string> levels = NamesIn(play.Path());
  PtyTerminal terminal(Binary(), play.Path(),
                       Launch{.Arguments = {"--quick"},
                              .Environment = {{"HOME", Home().string()}, {"XDG_DATA_HOME", (Home() / "xdg").string()}}});
  ASSERT_NO_FATAL_FAILURE(PlayOneShortGameAndLeave(terminal));
  std::set<std::string> expected = levels;
  expected.merge(FilesAStartLeaves());
  EXPECT_EQ(NamesIn(play.Path()), expected);
  EXPECT_EQ(NamesIn(Home()), std::set<std::string>{});
}

}  // namespace
}  // namespace zz::test
