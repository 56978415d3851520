// A short game recorded in a real terminal with --record and shown again with --replay: the replay
// ends where the recording did, with the data files the session left, and never touches the
// player's own files.
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "e2e/e2e.h"
#include "hosts/recording/recording.h"
#include "hosts/recording/start_files.h"

namespace zz::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::vector<std::string> DataFiles = {"records.dat", "records2.dat", "user0.dat", "user1.dat", "user2.dat", "data.ini"};

std::map<std::string, std::string> FilesIn(const fs::path& directory) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(directory)) {
    std::ifstream in(entry.path(), std::ios::binary);
    files[entry.path().filename().string()] = {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  return files;
}

class ReplayInTerminal : public ::testing::Test {
 protected:
  // One game: the worm turned up into the border, the lost life's box closed, the game abandoned
  // from the next level start, and the program left with V.
  void RecordShortGame() {
    PtyTerminal terminal(ZZ_BINARY, play.Path(), Launch{{"--quick", "--record", recording.string()}, {}});
    ASSERT_NO_FATAL_FAILURE(PlayUntilALifeIsLost(terminal));
    terminal.Send(" ");
    ASSERT_TRUE(WaitForMessage(terminal, LevelStartMessage(1), 3s)) << terminal.Dump();
    terminal.Send(" ");
    terminal.Pump(200ms);
    AbandonToMainMenu(terminal);
    LeaveProgram(terminal);
  }

  // From the start to the lost life's box: the worm turned up into the border. The box shows only
  // after the game took the key and ran the worm into the border.
  static void PlayUntilALifeIsLost(PtyTerminal& terminal) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu(terminal));
    ASSERT_EQ(StartGame(terminal, {{"Erna"}, 20}), "") << terminal.Dump();
    terminal.Send(" ");
    terminal.Pump(300ms);
    terminal.PressKey(VTERM_KEY_UP);
    ASSERT_TRUE(WaitForMessage(terminal, "Erna hat ein Leben verloren. Noch 4 Leben.", 3s)) << terminal.Dump();
  }

  PlayDirectory play;
  fs::path recording = play.Path() / "session.zzrec";
};

// The names in a directory but for the data files, which a start makes before it looks for its
// terminal.
std::vector<std::string> NamesIn(const fs::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) {
    const std::string name = entry.path().filename().string();
    if (std::find(DataFiles.begin(), DataFiles.end(), name) == DataFiles.end()) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The main menu seen and left at once.
void RecordMenuVisit(const PlayDirectory& play, const fs::path& recording) {
  PtyTerminal terminal(ZZ_BINARY, play.Path(), Launch{{"--quick", "--record", recording.string()}, {}});
  ASSERT_TRUE(terminal.WaitForText(16, 3, Welcome, StartTimeout)) << terminal.Dump();
  LeaveProgram(terminal);
}

std::string TextOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// However TMPDIR is set, the replay finds a place for its directory (in /tmp where TMPDIR is of no
// use) and leaves nothing behind there.
TEST(ReplayWithTmpdir, UnusableIsNoReasonToRefuse) {
  PlayDirectory play;
  const fs::path recording = play.Path() / "menu.zzrec";
  ASSERT_NO_FATAL_FAILURE(RecordMenuVisit(play, recording));
  std::ofstream(play.Path() / "a-file") << "x";
  for (const char* tmpdir : {"/nonexistent", "", "a-file", "relative"}) {
    PtyTerminal terminal(ZZ_BINARY, play.Path(), Launch{{"--replay", recording.string()}, {{"TMPDIR", tmpdir}}});
    EXPECT_EQ(terminal.WaitForExit(10s), 0) << "TMPDIR=" << tmpdir << "\n" << terminal.Dump();
    EXPECT_NE(terminal.Output().find("Wiedergabe zu Ende."), std::string::npos) << tmpdir << "\n" << terminal.Output();
  }
}

// A recorder killed within its first second leaves the header alone: the replay ends there, as every
// cut-off recording does, instead of showing the main menu for ever.
TEST(ReplayCutOffBeforeItsFirstEvent, EndsAtOnce) {
  PlayDirectory play;
  const fs::path recording = play.Path() / "menu.zzrec";
  ASSERT_NO_FATAL_FAILURE(RecordMenuVisit(play, recording));
  const std::string text = TextOf(recording);
  const fs::path cut = play.Path() / "cut.zzrec";
  std::ofstream(cut, std::ios::binary) << text.substr(0, text.find("\nmarks\n") + 7);
  PtyTerminal terminal(ZZ_BINARY, play.Path(), Launch{{"--replay", cut.string()}, {}});
  EXPECT_EQ(terminal.WaitForExit(10s), 0) << terminal.Dump();
  ExpectRestored(terminal);
  EXPECT_NE(terminal.Output().find("Die Aufnahme bricht hier ab."), std::string::npos) << terminal.Output();
}

// Played where there are no level files at all, a recording says they are missing.
TEST(ReplayWithoutLevelFiles, SaysTheyAreMissing) {
  PlayDirectory play;
  const fs::path recording = play.Path() / "menu.zzrec";
  ASSERT_NO_FATAL_FAILURE(RecordMenuVisit(play, recording));
  PlayDirectory empty;
  for (const std::string& name : NamesIn(empty.Path())) fs::remove(empty.Path() / name);
  const std::string home = empty.Path().string();
  PtyTerminal terminal(ZZ_BINARY, empty.Path(),
                       Launch{{"--replay", recording.string()}, {{"HOME", home}, {"XDG_DATA_HOME", home}}});
  EXPECT_EQ(terminal.WaitForExit(ExitTimeout), 1) << terminal.Dump();
  EXPECT_NE(terminal.Output().find("Hier sind keine Level-Dateien"), std::string::npos) << terminal.Output();
}

TEST_F(ReplayInTerminal, AShortGameRecordedPlaysAgainToItsEndWithTheSameHighScoreFiles) {
  ASSERT_NO_FATAL_FAILURE(RecordShortGame());
  const std::map<std::string, std::string> afterGame = FilesIn(play.Path());
  const Recording recorded = ReadRecordingFile(recording.string());
  ASSERT_TRUE(recorded.Complete());
  const uint64_t leftFiles = std::get<ProgramEnded>(recorded.Marks.back().What).Files;
  EXPECT_EQ(leftFiles, DigestOf({play.Path(), DataFiles})) << "the recording ends with the files the game left";
  // The session alone: no path, no user or host name.
  std::ifstream in(recording, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<std::string> personal = {play.Path().string(), play.Path().filename().string()};
  if (const passwd* account = ::getpwuid(::getuid())) personal.push_back(account->pw_name);
  char hostName[256] = {};
  if (::gethostname(hostName, sizeof hostName - 1) == 0) personal.push_back(hostName);
  for (const std::string& word : personal) {
    if (word.size() >= 4) {  // a shorter one may well be part of an ordinary word
      EXPECT_EQ(text.find(word), std::string::npos) << "the recording holds " << word;
    }
  }

  PtyTerminal terminal(ZZ_BINARY, play.Path(), Launch{{"--replay", recording.string(), "--speed", "4"}, {}});
  ASSERT_TRUE(terminal.WaitForText(27, 1, "Name : Erna", 10s)) << terminal.Dump();
  // Keys of the viewer are not the program's: a V here would otherwise leave the main menu early,
  // an S would start another game.
  terminal.Send("vs");
  EXPECT_EQ(terminal.WaitForExit(10s), 0) << terminal.Dump();
  ExpectRestored(terminal);
  // The replay checks at its end that its files are the ones the recording ended with.
  EXPECT_NE(terminal.Output().find("Wiedergabe zu Ende."), std::string::npos) << terminal.Dump();
  EXPECT_EQ(FilesIn(play.Path()), afterGame) << "the replay touched the player's files";
}

TEST_F(ReplayInTerminal, TheSpaceBarPausesAndResumesEscStopsAndARecordingFromElsewhereIsRefused) {
  ASSERT_NO_FATAL_FAILURE(RecordShortGame());
  {
    PtyTerminal terminal(ZZ_BINARY, play.Path(), Launch{{"--replay", recording.string()}, {}});
    ASSERT_TRUE(terminal.WaitForText(27, 1, "Name : Erna", 10s)) << terminal.Dump();
    // Paused while the worm runs: the picture stands still until the space bar comes again.
    ASSERT_TRUE(terminal.WaitUntil([&] { return !BlockCells(terminal, XtermWorm1).empty(); }, 5s)) << terminal.Dump();
    terminal.Send(" ");
    terminal.Pump(200ms);
    const std::string paused = terminal.Dump();
    terminal.Pump(600ms);
    EXPECT_EQ(terminal.Dump(), paused);
    terminal.Send(" ");
    EXPECT_TRUE(terminal.WaitUntil([&] { return terminal.Dump() != paused; }, 3s)) << "the replay did not go on";
    terminal.PressKey(VTERM_KEY_ESCAPE);
    EXPECT_EQ(terminal.WaitForExit(5s), 0) << terminal.Dump();
    ExpectRestored(terminal);
    EXPECT_NE(terminal.Output().find("Wiedergabe abgebrochen."), std::string::npos) << terminal.Dump();
  }
  std::ifstream in(recording, std::ios::binary);
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  text.replace(text.find("\nprogram ") + 9, 3, "0.9");
  const fs::path other = play.Path() / "other.zzrec";
  std::ofstream(other, std::ios::binary) << text;
  PtyTerminal terminal(ZZ_BINARY, play.Path(), Launch{{"--replay", other.string()}, {}});
  EXPECT_EQ(terminal.WaitForExit(5s), 1) << terminal.Dump();
  EXPECT_NE(terminal.Output().find("Die Aufnahme stammt von ZickZack 0.9"), std::string::npos) << terminal.Output();
}

// Q stops a replay as Esc does, in either case; Ctrl+C ends it at once, as it ends the game.
TEST_F(ReplayInTerminal, QStopsTheReplayAndCtrlCEndsItAtOnce) {
  ASSERT_NO_FATAL_FAILURE(RecordShortGame());
  struct Case {
    const char* Key;
    int Status;
    const char* Says;
  };
  const Case cases[] = {{"q", 0, "Wiedergabe abgebrochen."}, {"Q", 0, "Wiedergabe abgebrochen."}, {"\x03", 130, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Key);
    PtyTerminal terminal(ZZ_BINARY, play.Path(), Launch{{"--replay", recording.string()}, {}});
    ASSERT_TRUE(terminal.WaitForText(27, 1, "Name : Erna", 10s)) << terminal.Dump();
    terminal.Send(c.Key);
    EXPECT_EQ(terminal.WaitForExit(5s), c.Status) << terminal.Dump();
    ExpectRestored(terminal);
    EXPECT_NE(terminal.Output().find(c.Says), std::string::npos) << terminal.Dump();
    EXPECT_EQ(terminal.Output().find("Wiedergabe zu Ende."), std::string::npos) << "it played on to its end";
  }
}

// A recorder killed outright, with no chance to finish its file: every line it wrote is whole, the
// last key the game had taken is there, and the replay plays up to that point and says it was cut.
TEST_F(ReplayInTerminal, ARecorderKilledWithSigkillLeavesARecordingThatPlaysUpToTheKill) {
  {
    PtyTerminal terminal(ZZ_BINARY, play.Path(), Launch{{"--quick", "--record", recording.string()}, {}});
    ASSERT_NO_FATAL_FAILURE(PlayUntilALifeIsLost(terminal));
    ASSERT_EQ(::kill(terminal.Pid(), SIGKILL), 0);
    EXPECT_EQ(terminal.WaitForExit(5s), 128 + SIGKILL);
  }
  std::ifstream in(recording, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n') << "the last line was left half-written";
  const Recording recorded = ReadRecordingFile(recording.string());
  EXPECT_FALSE(recorded.Complete());
  std::vector<Keystroke> keys;
  for (const Mark& mark : recorded.Marks)
    if (const auto* key = std::get_if<KeyInput>(&mark.What)) keys.push_back(key->Key);
  ASSERT_FALSE(keys.empty());
  EXPECT_EQ(keys.back().Ascii, 0);
  EXPECT_EQ(keys.back().Scan, 72) << "the Up arrow the game had taken is missing";

  PtyTerminal terminal(ZZ_BINARY, play.Path(), Launch{{"--replay", recording.string(), "--speed", "4"}, {}});
  EXPECT_EQ(terminal.WaitForExit(10s), 0) << terminal.Dump();
  ExpectRestored(terminal);
  EXPECT_NE(terminal.Output().find("Die Aufnahme bricht hier ab."), std::string::npos) << terminal.Dump();
}

// A paused replay says so outside the recorded screen: in the terminal's title (xterm has one), and
// on the line below the screen where the terminal has such a line; the 80 × 25 cells of the recorded
// screen stay as they are.
TEST_F(ReplayInTerminal, APausedReplaySaysSoOutsideTheRecordedScreen) {
  ASSERT_NO_FATAL_FAILURE(RecordShortGame());
  constexpr std::string_view Paused = "Wiedergabe angehalten";
  for (int rows : {25, 26}) {
    SCOPED_TRACE(std::to_string(rows) + " rows");
    PtyTerminal terminal(ZZ_BINARY, play.Path(), Launch{{"--replay", recording.string()}, {}}, 80, rows);
    ASSERT_TRUE(terminal.WaitForText(27, 1, "Name : Erna", 10s)) << terminal.Dump();
    ASSERT_TRUE(terminal.WaitUntil([&] { return !BlockCells(terminal, XtermWorm1).empty(); }, 5s)) << terminal.Dump();
    EXPECT_EQ(terminal.CurrentModes().Title.find(Paused), std::string::npos) << terminal.CurrentModes().Title;
    terminal.Send(" ");
    ASSERT_TRUE(terminal.WaitUntil([&] { return terminal.CurrentModes().Title.find(Paused) != std::string::npos; }, 3s))
        << "title: " << terminal.CurrentModes().Title;
    terminal.Pump(200ms);
    std::string screen;
    for (int row = 1; row <= 25; ++row) screen += terminal.TextAt(1, row, 80) + "\n";
    EXPECT_EQ(screen.find(Paused), std::string::npos) << "the note went into the recorded screen\n" << screen;
    EXPECT_NE(screen.find("Name : Erna"), std::string::npos) << screen;
    if (rows > 25) {
      EXPECT_NE(terminal.TextAt(1, 26, 80).find(Paused), std::string::npos) << terminal.Dump();
      EXPECT_EQ(OwnColoursOf(terminal, Paused), "");
    }
    terminal.Send(" ");
    terminal.Pump(300ms);
    EXPECT_EQ(terminal.Dump().find(Paused), std::string::npos) << "still said after the replay went on\n" << terminal.Dump();
    terminal.PressKey(VTERM_KEY_ESCAPE);
    EXPECT_EQ(terminal.WaitForExit(5s), 0) << terminal.Dump();
  }
}

// A golden session as a file of this test's, changed by `change` (its text in, its text out).
fs::path ChangedGolden(const PlayDirectory& play, const std::string& name,
                       const std::function<std::string(std::string)>& change) {
  const fs::path file = play.Path() / ("changed-" + name);
  std::ofstream(file, std::ios::binary) << change(TextOf(fs::path(ZZ_GOLDEN_DIR) / name));
  return file;
}

// The first line of `text` that begins with `start`, from its beginning.
size_t LineStarting(const std::string& text, const std::string& start) { return text.find("\n" + start) + 1; }

// A recording that pauses for a day right where the main menu first waits for a key: the viewer's
// keys are read in that wait as in any other, so the space bar pauses the replay at once, and Esc
// stops it at once, the main menu left on the screen.
TEST(ReplayWithALongPause, ObeysTheViewerAtOnce) {
  PlayDirectory play;
  // The key that comes after the pause comes a day later.
  const fs::path recording = ChangedGolden(play, "password_game.zzrec", [](std::string text) {
    const size_t key = LineStarting(text, "key ");
    const std::string place = text.substr(key + 4, text.find(" ascii=", key) - key - 4);
    const size_t time = text.find(" t=14.", key) + 3;
    text.replace(time, 2, "86414");
    return text.insert(key, "skip " + place + " ns=86400000000000\n");
  });
  PtyTerminal terminal(ZZ_BINARY, play.Path(), Launch{{"--replay", recording.string(), "--speed", "100"}, {}});
  ASSERT_TRUE(terminal.WaitForText(16, 3, Welcome, StartTimeout)) << terminal.Dump();
  terminal.Send(" ");
  EXPECT_TRUE(terminal.WaitUntil([&] { return terminal.CurrentModes().Title.find("Wiedergabe angehalten") != std::string::npos; }, 3s))
      << "the space bar waited for the pause's end; title: " << terminal.CurrentModes().Title;
  terminal.PressKey(VTERM_KEY_ESCAPE);
  EXPECT_EQ(terminal.WaitForExit(3s), 0) << terminal.Dump();
  EXPECT_NE(terminal.Output().find("Wiedergabe abgebrochen."), std::string::npos) << terminal.Dump();
}

// A recording is read without blocking and only as far as a recording can go: a FIFO nobody writes
// to, a device that never ends and a file far larger than any recording are refused at once, with a
// short message; so is an empty file, as empty rather than by a line it does not have.
TEST(ReplayOfAFileThatIsNoRecording, IsRefusedAtOnce) {
  PlayDirectory play;
  const fs::path fifo = play.Path() / "fifo.zzrec";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const fs::path large = play.Path() / "large.zzrec";
  std::ofstream(large, std::ios::binary) << "zickzack-recording 1\n";
  fs::resize_file(large, 300u << 20);  // sparse: a 300 MB line of zero bytes
  const fs::path empty = play.Path() / "empty.zzrec";
  std::ofstream(empty, std::ios::binary).flush();
  const struct {
    std::string File;
    const char* Said;
  } cases[] = {
      {fifo.string(), "ist keine gewöhnliche Datei."},
      {"/dev/zero", "ist keine gewöhnliche Datei."},
      {play.Path().string(), "ist keine gewöhnliche Datei."},
      {large.string(), "ist größer als 16777216 Bytes"},
      {empty.string(), "ist leer."},
  };
  for (const auto& c : cases) {
    PtyTerminal terminal(ZZ_BINARY, play.Path(), Launch{{"--replay", c.File}, {}});
    EXPECT_EQ(terminal.WaitForExit(ExitTimeout), 1) << c.File << "\n" << terminal.Dump();
    EXPECT_NE(terminal.Output().find(c.Said), std::string::npos) << c.File << "\n" << terminal.Output();
    EXPECT_LT(terminal.Output().size(), 500u) << c.File;
  }
}

// A session that cannot start (no terminal it knows, no display for the window) leaves the file it
// was to be recorded into as it was: an earlier recording there is kept, and where there was none,
// none is made; nothing else is left in the directory either.
TEST(RecordingOfASessionThatCannotStart, LeavesTheFileAsItWas) {
  const struct {
    const char* Name;
    Launch How;
  } cases[] = {
      {"an unknown terminal", Launch{{"--quick", "--record", "kept.zzrec"}, {}, "no-such-terminal"}},
      {"a window without a display",
       Launch{{"--quick", "--window", "--record", "kept.zzrec"},
              {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}}}},
  };
  for (const auto& c : cases) {
    for (bool earlier : {true, false}) {
      SCOPED_TRACE(std::string(c.Name) + (earlier ? ", over an earlier recording" : ", where there was none"));
      PlayDirectory play;
      const fs::path kept = play.Path() / "kept.zzrec";
      const std::string earlierText = "zickzack-recording 1\nprogram 1.0\n";
      if (earlier) std::ofstream(kept, std::ios::binary) << earlierText;
      const std::vector<std::string> before = NamesIn(play.Path());
      PtyTerminal terminal(ZZ_BINARY, play.Path(), c.How);
      EXPECT_EQ(terminal.WaitForExit(ExitTimeout), 1) << terminal.Dump();
      EXPECT_EQ(NamesIn(play.Path()), before);
      if (earlier) {
        EXPECT_EQ(TextOf(kept), earlierText);
      }
    }
  }
}

// A recording is written only into a regular file: a FIFO (whose open would wait for a reader) and a
// directory are refused before the game starts.
TEST(RecordingIntoAFileThatIsNoRegularOne, IsRefusedAtOnce) {
  PlayDirectory play;
  ASSERT_EQ(mkfifo((play.Path() / "fifo.zzrec").c_str(), 0600), 0);
  fs::create_directory(play.Path() / "directory.zzrec");
  for (const char* name : {"fifo.zzrec", "directory.zzrec", "no/such/directory.zzrec"}) {
    PtyTerminal terminal(ZZ_BINARY, play.Path(), Launch{{"--quick", "--record", name}, {}});
    EXPECT_EQ(terminal.WaitForExit(ExitTimeout), 1) << name << "\n" << terminal.Dump();
    EXPECT_NE(terminal.Output().find("lässt sich nicht anlegen"), std::string::npos) << name << "\n" << terminal.Output();
  }
}

// A recording asked for under the name of one of the program's own files, however spelled, is refused
// before anything is written: the file stays as it was, or absent.
TEST_F(ReplayInTerminal, ARecordingIsNeverWrittenOverOneOfTheProgramsFiles) {
  std::ofstream(play.Path() / "records.dat", std::ios::binary) << "the table";
  std::ofstream(play.Path() / "data.ini", std::ios::binary) << '\1';
  fs::create_symlink("data.ini", play.Path() / "link.zzrec");
  const std::map<std::string, std::string> before = FilesIn(play.Path());
  for (const char* name : {"records.dat", "./Level.005", "user2.dat", "link.zzrec"}) {
    PtyTerminal terminal(ZZ_BINARY, play.Path(), Launch{{"--quick", "--record", name}, {}});
    EXPECT_EQ(terminal.WaitForExit(5s), 1) << name << "\n" << terminal.Dump();
    EXPECT_NE(terminal.Output().find("Datei des Spiels"), std::string::npos) << name << "\n" << terminal.Output();
    EXPECT_EQ(FilesIn(play.Path()), before) << name;
  }
}

}  // namespace
}  // namespace zz::test
