// Whole sessions kept in the tree as recordings, each with the outcome it had when it was recorded:
// its last screen and the data files it left. Played again on every test run, they show any change
// of the program's behaviour, at the first screen where it shows.
//
// To record them anew after a change that is meant (the new outcome is then the reference):
//   ZZ_RECORD_GOLDEN=1 build/zz_tests --gtest_filter='GoldenSessions*'
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "game/level_passwords.h"
#include "hosts/recording/replay_host.h"
#include "platform/keys.h"
#include "startup/command_line.h"
#include "support/recorded_session.h"
#include "support/screen_pilot.h"
#include "support/temp_dir.h"

namespace zz::test {
namespace {

constexpr const char* Welcome = "HERZLICH WILLKOMMEN";
// The STANDARD profile's worm 1 and field, the colours of a fresh start.
constexpr ScreenPilotHost::Colours StandardColours{14, 5};

struct GoldenSession {
  const char* Name;
  // The host that plays the session, its script given.
  std::function<std::unique_ptr<HeadlessHost>()> Player;
};

// A one-player game that plays levels 1 and 2, then loses its lives; its score reaches the table.
std::unique_ptr<HeadlessHost> OnePlayerTwoLevels() {
  auto host = std::make_unique<ScreenPilotHost>(HeadlessHost::Options{}, StandardColours, 2, 'b');
  host->WaitForText(Welcome).Type("s").WaitForText("SPIELERZAHL").Type("1\rGolden\r20\r\r");
  return host;
}

// Two worms that meet head-on on level 1 until both have lost all their lives; the team table after.
std::unique_ptr<HeadlessHost> TwoPlayerHeadOn() {
  auto host = std::make_unique<HeadlessHost>();
  host->WaitForText(Welcome).Type("s").WaitForText("SPIELERZAHL").Type("2\rAnna\rBert\r50\r\r");
  for (int headOn = 1; headOn <= 4; ++headOn) {
    host->WaitForText("Level 1 ---- LEERTASTE").Key(' ', Scan::Space);
    host->WaitForText("Anna hat ein Leben verloren").WaitMs(1).Key(' ', Scan::Space);
    host->WaitForText("Bert hat ein Leben verloren").WaitMs(1).Key(' ', Scan::Space);
  }
  host->WaitForText("Level 1 ---- LEERTASTE").Key(' ', Scan::Space);
  host->WaitForText("Ihr habt alle Leben verloren").WaitMs(1).Key(' ', Scan::Space);
  host->WaitForText(Welcome).Type("b").WaitMs(200).Extended(Scan::Right).WaitMs(200);
  return host;
}

// Profile 1 edited by keys without a mouse driver (the digits turned light green) and activated;
// the options menu opened again shows it.
std::unique_ptr<HeadlessHost> OptionsMenuEdited() {
  auto host = std::make_unique<HeadlessHost>(HeadlessHost::Options{.MouseDriver = false});
  host->WaitForText(Welcome).Type("o").WaitForText("OPTIONEN - MEN").WaitMs(20);
  host->Extended(Scan::Down).WaitMs(20).Type("b").WaitMs(20);
  for (int i = 0; i < 2; ++i) host->Extended(Scan::Down).WaitMs(20);
  host->Key(13, Scan::Enter).WaitMs(20);
  for (int i = 0; i < 4; ++i) host->Extended(Scan::Up).WaitMs(20);
  host->Key(13, Scan::Enter).WaitMs(20).Type("B").WaitMs(20).Type("a");
  host->WaitForText(Welcome).Type("o").WaitForText("OPTIONEN - MEN").WaitMs(200);
  return host;
}

// The level 10 password typed after a click on its entry button; level 10 played, then the lives
// lost on level 11, and the score in the table.
std::unique_ptr<HeadlessHost> PasswordGame() {
  auto host = std::make_unique<ScreenPilotHost>(HeadlessHost::Options{}, StandardColours, 10, 'b');
  host->WaitForText(Welcome).Type("p").WaitMs(200).Mouse(1, 200, 165).WaitMs(50).Mouse(0, 200, 165)
      .Type(std::to_string(LevelPasswords[1])).WaitMs(50).Key(13, Scan::Enter)
      .WaitForText("SPIELERZAHL").Type("1\rPasswort\r20\r\r");
  return host;
}

void PrintTo(const GoldenSession& session, std::ostream* out) { *out << session.Name; }

const GoldenSession Sessions[] = {
    {"one_player_two_levels", OnePlayerTwoLevels},
    {"two_player_head_on", TwoPlayerHeadOn},
    {"options_menu_edited", OptionsMenuEdited},
    {"password_game", PasswordGame},
};

std::string GoldenPath(const std::string& name, const char* extension) {
  return std::string(ZZ_GOLDEN_DIR) + "/" + name + extension;
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  ASSERT_TRUE(out.good()) << path;
}

// The first line where two texts differ, with both lines.
std::string FirstDifference(const std::string& expected, const std::string& actual) {
  std::istringstream a(expected), b(actual);
  std::string lineA, lineB;
  for (int number = 1;; ++number) {
    bool moreA = static_cast<bool>(std::getline(a, lineA));
    bool moreB = static_cast<bool>(std::getline(b, lineB));
    if (!moreA && !moreB) return "";
    if (lineA != lineB || moreA != moreB)
      return "line " + std::to_string(number) + " of the outcome:\n  recorded: " + lineA + "\n  now:      " + lineB;
  }
}

class GoldenSessions : public ::testing::TestWithParam<GoldenSession> {};

TEST_P(GoldenSessions, PlayAgainToTheRecordedOutcome) {
  const std::string name = GetParam().Name;
  if (std::getenv("ZZ_RECORD_GOLDEN")) {
    ScopedTempDir dir;
    CopyLevelFiles();
    std::unique_ptr<HeadlessHost> player = GetParam().Player();
    RecordedRun run = RecordRun(*player, ProgramVersion());
    ASSERT_TRUE(player->ScriptDone()) << player->Dump();
    WriteText(GoldenPath(name, ".zzrec"), run.Recording);
    WriteText(GoldenPath(name, ".outcome"), run.Outcome.Text());
  }
  std::istringstream recorded(ReadText(GoldenPath(name, ".zzrec")));
  const Recording recording = ReadRecording(recorded);
  ASSERT_TRUE(recording.Complete()) << name << ".zzrec is cut off";
  const std::string expected = ReadText(GoldenPath(name, ".outcome"));
  ScopedTempDir dir;
  try {
    // What these guard is the behaviour; the refusal of another version has its own test.
    const SessionOutcome outcome = ReplayRun(recording, recording.Header.ProgramVersion);
    const std::string actual = outcome.Text();
    EXPECT_TRUE(actual == expected) << FirstDifference(expected, actual) << "\nthe last screen now:\n"
                                    << outcome.Screen;
  } catch (const ReplayDiverged& diverged) {
    ADD_FAILURE() << diverged.what() << "\nthe screen there:\n" << diverged.Screen;
  }
}

INSTANTIATE_TEST_SUITE_P(Recorded, GoldenSessions, ::testing::ValuesIn(Sessions),
                         [](const auto& param) { return std::string(param.param.Name); });

}  // namespace
}  // namespace zz::test
