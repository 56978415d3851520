// A short game recorded in a real terminal with --record and shown again with --replay: the replay
// ends where the recording did, with the data files the session left, and never touches the
// player's own files.
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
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
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu(terminal));
    ASSERT_EQ(StartGame(terminal, {{"Erna"}, 20}), "") << terminal.Dump();
    terminal.Send(" ");
    terminal.Pump(300ms);
    terminal.PressKey(VTERM_KEY_UP);
    ASSERT_TRUE(WaitForMessage(terminal, "Erna hat ein Leben verloren. Noch 4 Leben.", 3s)) << terminal.Dump();
    terminal.Send(" ");
    ASSERT_TRUE(WaitForMessage(terminal, LevelStartMessage(1), 3s)) << terminal.Dump();
    terminal.Send(" ");
    terminal.Pump(200ms);
    AbandonToMainMenu(terminal);
    LeaveProgram(terminal);
  }

  PlayDirectory play;
  fs::path recording = play.Path() / "session.zzrec";
};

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
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu(terminal));
    ASSERT_EQ(StartGame(terminal, {{"Erna"}, 20}), "") << terminal.Dump();
    terminal.Send(" ");
    terminal.Pump(300ms);
    terminal.PressKey(VTERM_KEY_UP);
    // The box shows only after the game took the key and ran the worm into the border.
    ASSERT_TRUE(WaitForMessage(terminal, "Erna hat ein Leben verloren. Noch 4 Leben.", 3s)) << terminal.Dump();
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
