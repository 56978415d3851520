// Where the program finds its level files and keeps its data files.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <filesystem>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/error_texts.h"
#include "platform/file_locations.h"
#include "support/temp_dir.h"

namespace zz {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> Levels = {"Level.001", "Level.002", "Level.003"};

const std::vector<std::string> DataFiles = {"records.dat", "data.ini"};

const ProcessSurroundings Installed = {"/opt/zz/bin/zickzack", "", "/home/erna", "../share/zickzack", ""};

TEST(FileLocationsTest, ACurrentDirectoryWithEveryLevelFileKeepsAllFiles) {
  test::ScopedTempDir dir;
  for (const std::string& level : Levels) test::WriteBytes(level, {1});
  EXPECT_EQ(FindFileLocations(Levels, DataFiles, Installed), FileLocations{});
}

TEST(FileLocationsTest, OtherwiseTheInstalledLevelsAndThePlayersDataDirectory) {
  struct Case {
    const char* What;
    ProcessSurroundings Surroundings;
    FileLocations Expected;
  };
  const Case cases[] = {
      {"installed", Installed, {"/opt/zz/share/zickzack", "/home/erna/.local/share/zickzack"}},
      {"XDG_DATA_HOME", {"/usr/bin/zickzack", "/srv/data", "/home/erna", "../share/zickzack", ""},
       {"/usr/share/zickzack", "/srv/data/zickzack"}},
      {"relative XDG_DATA_HOME is ignored", {"/usr/bin/zickzack", "data", "/home/erna", "../share/zickzack", ""},
       {"/usr/share/zickzack", "/home/erna/.local/share/zickzack"}},
      {"unknown executable: where the build installs them",
       {"", "", "/home/erna", "../share/zickzack", "/usr/local/share/zickzack"},
       {"/usr/local/share/zickzack", "/home/erna/.local/share/zickzack"}},
      {"no home", {"/usr/games/zickzack", "", "", "../share/games/zickzack", ""}, {"/usr/share/games/zickzack", "", true}},
      {"relative XDG_DATA_HOME and no home", {"/usr/games/zickzack", "data", "", "../share/games/zickzack", ""},
       {"/usr/share/games/zickzack", "", true}},
      {"relative HOME", {"/usr/games/zickzack", "", "erna", "../share/games/zickzack", ""},
       {"/usr/share/games/zickzack", "", true}},
      {"relative HOME, absolute XDG_DATA_HOME", {"/usr/games/zickzack", "/srv/data", "erna", "../share/games/zickzack", ""},
       {"/usr/share/games/zickzack", "/srv/data/zickzack"}},
      {"the window's program", {"/usr/lib/games/zickzack/zickzack-window", "", "/home/erna", "../../../share/games/zickzack", ""},
       {"/usr/share/games/zickzack", "/home/erna/.local/share/zickzack"}},
  };
  test::ScopedTempDir dir;
  test::WriteBytes(Levels[0], {1});
  test::WriteBytes(Levels[2], {1});
  for (const Case& c : cases) EXPECT_EQ(FindFileLocations(Levels, DataFiles, c.Surroundings), c.Expected) << c.What;
}

// A directory of every level where the data files cannot be kept (the installed level directory, any
// read-only one) is played from, with the data files in the player's data directory; one whose data
// files are all there and writable keeps them, saved in place.
TEST(FileLocationsTest, AReadOnlyDirectoryOfLevelsKeepsTheDataFilesOnlyWhereTheyMayBeWritten) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes through file permissions";
  struct Case {
    const char* What;
    std::vector<std::string> WritableDataFiles;
    FileLocations Expected;
  };
  const Case cases[] = {
      {"no data files", {}, {"", "/home/erna/.local/share/zickzack"}},
      {"one of them", {"records.dat"}, {"", "/home/erna/.local/share/zickzack"}},
      {"all of them, writable", DataFiles, {}},
  };
  for (const Case& c : cases) {
    test::ScopedTempDir dir;
    for (const std::string& level : Levels) test::WriteBytes(level, {1});
    for (const std::string& data : c.WritableDataFiles) test::WriteBytes(data, {0});
    fs::permissions(dir.Path(), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(FindFileLocations(Levels, DataFiles, Installed), c.Expected) << c.What;
    fs::permissions(dir.Path(), fs::perms::owner_all);
  }
}

TEST(FileLocationsTest, ALevelNameThatIsADirectoryDoesNotCount) {
  test::ScopedTempDir dir;
  test::WriteBytes(Levels[0], {1});
  test::WriteBytes(Levels[1], {1});
  fs::create_directory(Levels[2]);
  EXPECT_NE(FindFileLocations(Levels, DataFiles, Installed), FileLocations{});
}

TEST(FileLocationsTest, TheDataDirectoryIsCreatedWithItsParentsForTheUserAlone) {
  test::ScopedTempDir dir;
  const fs::path data = dir.Path() / "home" / ".local" / "share" / "zickzack";
  EXPECT_EQ(CreateDataDirectory({"", data}), "");
  EXPECT_TRUE(fs::is_directory(data));
  for (fs::path created : {data, data.parent_path(), dir.Path() / "home"}) {
    struct stat info {};
    ASSERT_EQ(::stat(created.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u) << created;
  }
  EXPECT_EQ(CreateDataDirectory({"", data}), "");  // already there

  test::WriteBytes(dir.Path() / "file", {});
  std::string problem = CreateDataDirectory({"", dir.Path() / "file" / "zickzack"});
  EXPECT_NE(problem.find("file/zickzack: Kein Verzeichnis"), std::string::npos) << problem;
  EXPECT_EQ(CreateDataDirectory({"", ""}), "");  // the current directory is there already
}

// A directory whose files could not all be named (a save's temporary file, a table's lock file) is
// said to be too long before anything is made, not found out later as "access denied".
TEST(FileLocationsTest, ADataDirectoryTooLongForItsFilesIsSaidToBeTooLong) {
  test::ScopedTempDir dir;
  const std::string base = dir.Path().string() + "/";
  const size_t longest = PATH_MAX - 1 - 32;  // just fits, with the room its files need
  for (size_t length : {longest, longest + 1}) {
    std::string name = base;
    while (name.size() < length) name += name.size() % 200 == 199 ? '/' : 'd';
    const std::string problem = CreateDataDirectory({"", name});
    if (length == longest) {
      EXPECT_EQ(problem.find("Der Name ist zu lang"), std::string::npos) << problem.substr(problem.size() - 60);
    } else {
      EXPECT_NE(problem.find(": Der Name ist zu lang"), std::string::npos) << problem.substr(problem.size() - 60);
    }
  }
}

// The system's errors in German where the program meets them, the system's own words for the rest.
TEST(ErrorTextsTest, TheErrorsTheProgramMeetsAreSaidInGerman) {
  const std::pair<int, const char*> rows[] = {
      {ENOENT, "Datei oder Verzeichnis nicht vorhanden"}, {ENOTDIR, "Kein Verzeichnis"},
      {EISDIR, "Ist ein Verzeichnis"}, {EACCES, "Zugriff verweigert"}, {EPERM, "Nicht erlaubt"},
      {EROFS, "Das Dateisystem ist nur lesbar"}, {ENOSPC, "Auf dem Gerät ist kein Platz mehr"},
      {EDQUOT, "Der zugeteilte Plattenplatz ist erschöpft"}, {EFBIG, "Die Datei wird zu groß"},
      {ENAMETOOLONG, "Der Name ist zu lang"}, {ELOOP, "Zu viele symbolische Verweise hintereinander"},
      {EEXIST, "Die Datei gibt es schon"}, {EMFILE, "Zu viele offene Dateien"}, {ENFILE, "Zu viele offene Dateien"},
      {ENXIO, "Gerät oder Adresse nicht vorhanden"}, {EIO, "Ein- oder Ausgabefehler"},
      {ENOMEM, "Nicht genug Arbeitsspeicher"}, {EPIPE, "Der Empfänger liest nicht mehr"},
      {EXDEV, std::strerror(EXDEV)}};
  for (const auto& [error, text] : rows) EXPECT_EQ(ErrorText(error), text) << error;
  EXPECT_EQ(FailureText(std::bad_alloc()), "Nicht genug Arbeitsspeicher.");
  EXPECT_EQ(FailureText(std::runtime_error("Die Aufnahme fehlt.")), "Die Aufnahme fehlt.");
}

// Restores the current directory for both kinds of files, whatever a test set.
class UsedLocationsTest : public ::testing::Test {
 protected:
  ~UsedLocationsTest() override { UseFileLocations({}); }
};

TEST_F(UsedLocationsTest, FilesOpenInTheDirectoryOfTheirKind) {
  EXPECT_EQ(PathOf(FileKind::Level, "Level.001"), fs::path("Level.001"));
  EXPECT_EQ(PathOf(FileKind::Data, "data.ini"), fs::path("data.ini"));
  UseFileLocations({"/usr/share/zickzack", "/home/erna/.local/share/zickzack"});
  EXPECT_EQ(PathOf(FileKind::Level, "Level.001"), fs::path("/usr/share/zickzack/Level.001"));
  EXPECT_EQ(PathOf(FileKind::Data, "data.ini"), fs::path("/home/erna/.local/share/zickzack/data.ini"));
}

// The surroundings as the process has them: the environment first, and the account's home where
// HOME is unset (a service, or `env -i`), so that the data directory is still the player's own.
TEST(FileLocationsTest, WithoutHomeTheAccountsHomeDirectoryServes) {
  const char* home = std::getenv("HOME");
  const std::string saved = home ? home : "";
  ::setenv("HOME", "/srv/elsewhere", 1);
  EXPECT_EQ(CurrentSurroundings().Home, "/srv/elsewhere");
  ::unsetenv("HOME");
  const passwd* account = ::getpwuid(::getuid());
  ASSERT_NE(account, nullptr);
  EXPECT_EQ(CurrentSurroundings().Home, account->pw_dir);
  if (home) ::setenv("HOME", saved.c_str(), 1);
}

}  // namespace
}  // namespace zz
