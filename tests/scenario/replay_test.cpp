// Sessions recorded on the headless host and played again: the same screens, the same files, and
// every way a replay and its recording can part.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <variant>

#include "hosts/recording/replay_host.h"
#include "hosts/recording/start_files.h"
#include "platform/keys.h"
#include "platform/program_exit.h"
#include "startup/data_files.h"
#include "support/recorded_session.h"
#include "support/screen_pilot.h"
#include "support/temp_dir.h"

namespace zz::test {
namespace {

constexpr const char* Welcome = "HERZLICH WILLKOMMEN";

// Counts the marks of each kind in a recording's text.
int CountLines(const std::string& text, const std::string& kind) {
  int count = 0;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) count += line.rfind(kind + " ", 0) == 0;
  return count;
}

Recording Parse(const std::string& text) {
  std::istringstream in(text);
  return ReadRecording(in);
}

class ReplayTest : public ::testing::Test {
 protected:
  ReplayTest() { CopyLevelFiles(); }
  ScopedTempDir dir;
};

struct RoundTripCase {
  const char* Name;
  bool MouseDriver;
  std::function<void(HeadlessHost&)> Script;
  int Keys;  // at least this many keys in the recording
  int MouseStates;
  const char* End;  // how the recording ends
};

// A one-player game: the settings typed in, turns by arrows and letters, the pause dialog, abandoned.
void OnePlayerGame(HeadlessHost& host) {
  host.WaitForText(Welcome).Type("s").WaitForText("SPIELERZAHL").Type("1\rAnna\r20\r\r")
      .WaitForText("LEERTASTE").Key(' ', Scan::Space).WaitMs(300).Extended(Scan::Up).WaitMs(200)
      .Extended(Scan::Left).WaitMs(150).Type("P").WaitMs(100).Key(27, Scan::Escape).WaitForText("Abbrechen")
      .Type("a").WaitForText(Welcome).Type("v");
}

// Two players meet head-on on level 1 and leave by the pause dialog.
void TwoPlayerGame(HeadlessHost& host) {
  host.WaitForText(Welcome).Type("s").WaitForText("SPIELERZAHL").Type("2\rAnna\rBert\r20\r\r")
      .WaitForText("LEERTASTE").Key(' ', Scan::Space).WaitForText("Anna hat ein Leben verloren").WaitMs(1)
      .Key(' ', Scan::Space).WaitForText("Bert hat ein Leben verloren").WaitMs(1).Key(' ', Scan::Space)
      .WaitForText("LEERTASTE").Key(' ', Scan::Space).WaitMs(200).Type("s").WaitMs(100).Key(27, Scan::Escape)
      .WaitForText("Abbrechen").Type("a").WaitForText(Welcome).Type("v");
}

// The settings screen reached, then Ctrl+C as the terminal host reports it.
void StoppedFromOutside(HeadlessHost& host) {
  host.WaitForText(Welcome).Type("s").WaitForText("SPIELERZAHL").Run([] { throw ProgramExit(130, ""); });
}

// The main menu by the mouse: the pointer moved about, clicks on nothing, and VERLASSEN clicked.
void MouseTour(HeadlessHost& host) {
  host.WaitForText(Welcome).Mouse(0, 100, 50).WaitMs(100).Mouse(2, 100, 50).WaitMs(100).Mouse(0, 100, 50)
      .WaitMs(100).Mouse(1, 300, 190).WaitMs(100).Mouse(0, 300, 190).WaitMs(100).Mouse(1, 564, 164);
}

TEST_F(ReplayTest, ARecordedSessionPlaysAgainToTheSameScreensAndFiles) {
  const RoundTripCase cases[] = {
      {"one player", true, OnePlayerGame, 12, 0, "ended"},
      {"two players", true, TwoPlayerGame, 14, 0, "ended"},
      {"one player without a mouse driver", false, OnePlayerGame, 12, 0, "ended"},
      {"mouse", true, MouseTour, 0, 6, "ended"},
      {"stopped from outside", true, StoppedFromOutside, 1, 0, "stopped"},
  };
  for (const RoundTripCase& c : cases) {
    SCOPED_TRACE(c.Name);
    HeadlessHost host(HeadlessHost::Options{.MouseDriver = c.MouseDriver});
    c.Script(host);
    RecordedRun run = RecordRun(host);
    ASSERT_TRUE(host.ScriptDone()) << host.Dump();
    EXPECT_GE(CountLines(run.Recording, "key"), c.Keys);
    EXPECT_GE(CountLines(run.Recording, "mouse"), c.MouseStates);
    EXPECT_EQ(CountLines(run.Recording, c.End), 1);
    SessionOutcome replayed = ReplayRun(run.Recording);
    EXPECT_EQ(replayed.Text(), run.Outcome.Text());
  }
}

// While nothing else is written, a running line follows two seconds of emulated time after the last
// line, so that a recording cut off by a kill ends near where the session stopped.
TEST_F(ReplayTest, ARunningLineFollowsTwoSecondsWithoutAnotherLine) {
  constexpr int64_t Second = 1'000'000'000;
  HeadlessHost host;
  host.WaitForText(Welcome).Type("x").WaitMs(7000).Type("v");
  const Recording recorded = Parse(RecordRun(host).Recording);
  ASSERT_TRUE(host.ScriptDone()) << host.Dump();
  auto isKey = [](const Mark& mark, uint8_t ascii) {
    const auto* key = std::get_if<KeyInput>(&mark.What);
    return key && key->Key.Ascii == ascii;
  };
  auto x = std::find_if(recorded.Marks.begin(), recorded.Marks.end(), [&](const Mark& m) { return isKey(m, 'x'); });
  auto v = std::find_if(x, recorded.Marks.end(), [&](const Mark& m) { return isKey(m, 'v'); });
  ASSERT_NE(v, recorded.Marks.end());
  ASSERT_GE(v - x, 4) << "three running lines in the seven quiet seconds";
  for (auto mark = x + 1; mark != v; ++mark) {
    EXPECT_TRUE(std::holds_alternative<StillRunning>(mark->What));
    const int64_t gap = mark->Place.EmulatedNs - (mark - 1)->Place.EmulatedNs;
    EXPECT_GE(gap, 2 * Second);
    EXPECT_LT(gap, 2 * Second + Second / 100) << "a running line came late";
  }
}

TEST_F(ReplayTest, TheHeaderHoldsTheStartAndTheDataFilesAsTheyWere) {
  WriteBytes("data.ini", {2});
  HeadlessHost host(HeadlessHost::Options{.StartTimeOfDayNs = (13LL * 3600 + 7 * 60) * 1'000'000'000});
  host.WaitForText(Welcome).Type("v");
  const Recording recording = Parse(RecordRun(host).Recording);
  const RecordingHeader& header = recording.Header;
  EXPECT_EQ(header.ProgramVersion, TestProgramVersion);
  EXPECT_EQ(header.StartTimeOfDayNs, (13LL * 3600 + 7 * 60) * 1'000'000'000);
  EXPECT_TRUE(header.MouseDriver);
  EXPECT_TRUE(header.Calibrated);
  ASSERT_EQ(header.DataFiles.size(), 6u);
  for (const StartFile& file : header.DataFiles) {
    if (file.Name == "data.ini")
      EXPECT_EQ(file.Bytes, std::vector<uint8_t>{2});
    else
      EXPECT_FALSE(file.Bytes) << file.Name << " was created by the session, not there before";
  }
  EXPECT_EQ(header.LevelFiles, PrintFiles(ZZ_LEVEL_DIR, LevelFileNames()));
  EXPECT_TRUE(recording.Complete());
}

TEST_F(ReplayTest, ARunThatPartsFromItsRecordingStopsAndSaysWhere) {
  HeadlessHost host;
  OnePlayerGame(host);
  const std::string recorded = RecordRun(host).Recording;
  // Where the first key went in.
  Mark key;
  for (const Mark& mark : Parse(recorded).Marks)
    if (std::holds_alternative<KeyInput>(mark.What)) {
      key = mark;
      break;
    }

  struct Case {
    const char* Name;
    std::function<std::string(std::string)> Change;
    RunPoint Where;  // Queries -1: wherever the program then waits
  };
  // The recording with its first key's line changed.
  auto withKey = [&](std::function<void(Mark&)> change) {
    return [&recorded, key, change](std::string text) {
      Mark changed = key;
      change(changed);
      return text.replace(text.find(FormatMark(key)), FormatMark(key).size(), FormatMark(changed));
    };
  };
  // The menu queried the clock just before it looked at the keyboard: one query earlier at the same
  // look is a point no run passes through.
  const RunPoint clockQuery{key.Place.Point.Queries, key.Place.Point.Polls - 1};
  const Case cases[] = {
      // The program goes beyond the point where the recording has its key: stopped there.
      {"a key the run never reaches", withKey([](Mark& mark) { --mark.Place.Point.Queries; }), clockQuery},
      {"another screen", withKey([](Mark& mark) { mark.Place.Screen ^= 1; }), key.Place.Point},
      {"another time", withKey([](Mark& mark) { mark.Place.EmulatedNs += 1; }), key.Place.Point},
      // The program waits for the typed line's Enter at a point where the recording has none.
      {"the recording ends early", [&](std::string text) {
         size_t enter = text.find("ascii=13");
         return text.substr(0, text.rfind('\n', enter) + 1) + "ended q=999999999 p=999999 t=1.000000000 screen=0 exit=0 files=0\n";
       }, {-1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    try {
      ReplayRun(c.Change(recorded));
      ADD_FAILURE() << "replayed without complaint";
    } catch (const ReplayDiverged& diverged) {
      if (c.Where.Queries >= 0) {
        EXPECT_EQ(diverged.Where, c.Where);
      }
      EXPECT_NE(std::string(diverged.what()).find("q=" + std::to_string(diverged.Where.Queries)), std::string::npos)
          << diverged.what();
      EXPECT_EQ(std::count(diverged.Screen.begin(), diverged.Screen.end(), '\n'), 25) << "the screen comes along";
    }
  }
}

// Where a run and its recording part, the message names what the recording has there in whole
// German, whatever kind of line it is: never "bei die Taste".
TEST_F(ReplayTest, EveryKindOfLineIsNamedInWholeGermanWhereTheRunParts) {
  struct Case {
    const char* Kind;
    std::function<void(HeadlessHost&)> Script;
    std::string Said;  // what the message says the recording has there
  };
  const Case cases[] = {
      {"key", OnePlayerGame, "die Aufnahme hat hier die Taste 115/31 bei q="},
      {"mouse", MouseTour, "die Aufnahme hat hier einen Mausstand (Tasten 0, Zeiger bei 100,50) bei q="},
      {"skip", TwoPlayerGame, "die Aufnahme hat hier einen Zeitsprung um 1000000 ns bei q="},
      {"running", OnePlayerGame, "die Aufnahme hat hier ein Lebenszeichen des Programms bei q="},
      {"stopped", StoppedFromOutside, "die Aufnahme hat hier den Abbruch der Sitzung bei q="},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Kind);
    HeadlessHost host;
    c.Script(host);
    std::string recorded = RecordRun(host).Recording;
    // The first line of this kind, with another screen.
    const size_t line = recorded.find("\n" + std::string(c.Kind) + " ") + 1;
    const size_t screen = recorded.find("screen=", line) + 7;
    recorded[screen] = recorded[screen] == '0' ? '1' : '0';
    try {
      ReplayRun(recorded);
      ADD_FAILURE() << "replayed without complaint";
    } catch (const ReplayDiverged& diverged) {
      const std::string said = diverged.what();
      EXPECT_NE(said.find(c.Said), std::string::npos) << said;
      EXPECT_NE(said.find(", aber mit einem anderen Bildschirm"), std::string::npos) << said;
      for (const char* wrong : {"bei die ", "bei einen ", "bei das ", "bei den "})
        EXPECT_EQ(said.find(wrong), std::string::npos) << said;
    }
  }
}

TEST_F(ReplayTest, ARunThatEndsBeforeItsRecordingOrWithOtherFilesIsADivergence) {
  HeadlessHost host;
  host.WaitForText(Welcome).Type("v");
  const std::string recorded = RecordRun(host).Recording;
  const std::string body = recorded.substr(0, recorded.rfind("ended "));
  Mark end = Parse(recorded).Marks.back();
  Mark laterEnd = end;
  laterEnd.Place.Point.Polls += 10;
  Mark laterKey{end.Place, KeyInput{{'x', 45}}};
  laterKey.Place.Point.Polls += 5;
  struct Case {
    const char* Name;
    std::string Tail;
    const char* Said;
  };
  const uint64_t files = std::get<ProgramEnded>(end.What).Files;
  const Case cases[] = {
      {"input after the end", FormatMark(laterKey) + FormatMark(laterEnd),
       "das Programm endete mit Code 0, die Aufnahme hat als Nächstes die Taste 120/45"},
      {"a later end", FormatMark(laterEnd), "das Programm endete mit Code 0, die Aufnahme hat als Nächstes das Programmende"},
      {"another exit code", FormatMark({end.Place, ProgramEnded{2, files}}),
       "das Programm endete mit Code 0, die Aufnahme hat als Nächstes das Programmende mit Code 2"},
      {"other data files", FormatMark({end.Place, ProgramEnded{0, files ^ 1}}),
       "die Datendateien sind am Ende andere als in der Aufnahme"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    try {
      ReplayRun(body + c.Tail);
      ADD_FAILURE() << "the early end went unnoticed";
    } catch (const ReplayDiverged& diverged) {
      EXPECT_EQ(diverged.Where, end.Place.Point);
      EXPECT_NE(std::string(diverged.what()).find(c.Said), std::string::npos) << diverged.what();
    }
  }
}

TEST_F(ReplayTest, ACutOffRecordingPlaysUpToItsEnd) {
  HeadlessHost host;
  OnePlayerGame(host);
  const std::string recorded = RecordRun(host).Recording;
  const Recording whole = Parse(recorded);
  // Cut in the middle of a line, as a crash while it was written would.
  const size_t middle = recorded.find("\nkey ", recorded.find("ascii=32")) + 20;
  const Recording cut = Parse(recorded.substr(0, middle));
  ASSERT_FALSE(cut.Complete());
  ASSERT_LT(cut.Marks.size(), whole.Marks.size());
  EXPECT_EQ(whole.Marks[cut.Marks.size() - 1], cut.Marks.back());
  try {
    ReplayRun(cut);
    ADD_FAILURE() << "the replay ran past the end of its recording";
  } catch (const ReplayOver& over) {
    EXPECT_EQ(over.Why, ReplayOver::Reason::RecordingCutOff);
    EXPECT_TRUE(over.Where.Passed(cut.Marks.back().Place.Point));
    EXPECT_FALSE(over.Where.Passed(whole.Marks[cut.Marks.size()].Place.Point))
        << "it stopped only after the next recorded input was due";
  }
}

// A session that goes on beyond what a recording holds (here a pause of eight days at the level
// start, as only a test host can make) is recorded up to there: the file stays readable, and its
// replay ends there as a cut-off one.
TEST_F(ReplayTest, ASessionBeyondTheRoomOfARecordingIsRecordedUpToThere) {
  HeadlessHost host;
  host.WaitForText(Welcome).Type("s").WaitForText("SPIELERZAHL").Type("1\rAnna\r20\r\r").WaitForText("LEERTASTE")
      .WaitMs(8LL * 86'400'000).Key(' ', Scan::Space).WaitMs(300).Key(27, Scan::Escape).WaitForText("Abbrechen")
      .Type("a").WaitForText(Welcome).Type("v");
  const std::string recorded = RecordRun(host).Recording;
  ASSERT_TRUE(host.ScriptDone()) << host.Dump();
  const Recording recording = Parse(recorded);
  ASSERT_FALSE(recording.Complete()) << recorded.substr(recorded.size() - 200);
  for (const Mark& mark : recording.Marks) EXPECT_TRUE(WithinLimits(mark)) << FormatMark(mark);
  EXPECT_EQ(CountLines(recorded, "skip"), 0);
  try {
    ReplayRun(recording);
    ADD_FAILURE() << "the replay ran past the end of its recording";
  } catch (const ReplayOver& over) {
    EXPECT_EQ(over.Why, ReplayOver::Reason::RecordingCutOff);
  }
}

// A data file longer than the program ever reads is recorded only as far as it is read: the
// recording keeps within its room, and the session replays to the same end.
TEST_F(ReplayTest, ADataFileLongerThanTheProgramReadsIsRecordedAsFarAsItIsRead) {
  WriteBytes("records.dat", std::vector<unsigned char>(5000, 0x20));
  HeadlessHost host;
  host.WaitForText(Welcome).Type("v");
  const RecordedRun run = RecordRun(host);
  const Recording recording = Parse(run.Recording);
  const auto records = std::find_if(recording.Header.DataFiles.begin(), recording.Header.DataFiles.end(),
                                    [](const StartFile& file) { return file.Name == "records.dat"; });
  ASSERT_NE(records, recording.Header.DataFiles.end());
  ASSERT_TRUE(records->Bytes);
  EXPECT_EQ(records->Bytes->size(), DataFileBytesRead);
  EXPECT_EQ(ReplayRun(run.Recording).Text(), run.Outcome.Text());
}

// TMPDIR as it is while a test runs, and as it was afterwards.
class TmpdirSetTo {
 public:
  explicit TmpdirSetTo(const char* value) {
    if (const char* was = std::getenv("TMPDIR")) was_ = was;
    if (value)
      setenv("TMPDIR", value, 1);
    else
      unsetenv("TMPDIR");
  }
  ~TmpdirSetTo() {
    if (was_)
      setenv("TMPDIR", was_->c_str(), 1);
    else
      unsetenv("TMPDIR");
  }

 private:
  std::optional<std::string> was_;
};

// The replay's directory is made where TMPDIR says when it names a directory, and in /tmp where it
// does not (not there, empty, a file, a relative path to nothing), as the C library's own
// temporary files are; it goes when the replay ends.
TEST_F(ReplayTest, TheReplayDirectoryGoesToTmpWhereTmpdirIsUnusable) {
  HeadlessHost host;
  host.WaitForText(Welcome).Type("v");
  const Recording recording = Parse(RecordRun(host).Recording);
  WriteBytes("a-file", {1});
  std::filesystem::create_directory("own-tmp");
  const std::filesystem::path here = std::filesystem::current_path();
  const std::string ownTmp = (here / "own-tmp").string();
  const struct {
    const char* Tmpdir;
    std::filesystem::path Base;
  } cases[] = {
      {"/nonexistent", "/tmp"}, {"", "/tmp"},         {"a-file", "/tmp"},           {"relative/to/nothing", "/tmp"},
      {nullptr, "/tmp"},        {"own-tmp", here / "own-tmp"}, {ownTmp.c_str(), here / "own-tmp"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Tmpdir ? std::string("TMPDIR=") + c.Tmpdir : "no TMPDIR");
    TmpdirSetTo tmpdir(c.Tmpdir);
    std::filesystem::path made;
    {
      ReplayDirectory directory(recording.Header, ZZ_LEVEL_DIR);
      made = directory.Path();
      EXPECT_EQ(made.parent_path(), c.Base);
      EXPECT_TRUE(made.is_absolute()) << made;
      EXPECT_TRUE(std::filesystem::exists(made / "Level.017")) << made;
    }
    EXPECT_FALSE(std::filesystem::exists(made)) << made;
  }
}

TEST_F(ReplayTest, AnotherProgramVersionOrOtherLevelFilesAreRefused) {
  HeadlessHost host;
  host.WaitForText(Welcome).Type("v");
  const std::string recorded = RecordRun(host).Recording;
  try {
    ReplayRun(recorded, "2.0");
    ADD_FAILURE() << "another version was played";
  } catch (const RecordingError& error) {
    EXPECT_EQ(std::string(error.what()),
              "Die Aufnahme stammt von ZickZack test, dies ist ZickZack 2.0: sie lässt sich nur mit derselben "
              "Version abspielen.");
  }
  Recording recording = Parse(recorded);
  recording.Header.LevelFiles[2].Digest ^= 1;
  recording.Header.LevelFiles[6].Size = std::nullopt;
  try {
    ReplayRun(recording);
    ADD_FAILURE() << "other level files were played";
  } catch (const RecordingError& error) {
    EXPECT_EQ(std::string(error.what()),
              "Die Level-Dateien sind nicht die der Aufnahme (Level.003, Level.007): sie lässt sich nicht abspielen.");
  }
  recording = Parse(recorded);
  recording.Header.DataFiles[0].Name = "../records.dat";
  EXPECT_THROW(ReplayRun(recording), RecordingError);
}

// Level files that are not there are missing, not other ones: the message says so.
TEST_F(ReplayTest, MissingLevelFilesAreNamedAsMissing) {
  HeadlessHost host;
  host.WaitForText(Welcome).Type("v");
  const Recording recording = Parse(RecordRun(host).Recording);
  std::vector<FilePrint> here = PrintFiles(ZZ_LEVEL_DIR, LevelFileNames());
  const struct {
    const char* Name;
    std::vector<size_t> Missing;
    const char* Said;
  } cases[] = {
      {"none at all", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
       "Hier sind keine Level-Dateien: ohne sie lässt sich die Aufnahme nicht abspielen."},
      {"two of them", {2, 6},
       "Hier fehlen Level-Dateien der Aufnahme (Level.003, Level.007): ohne sie lässt sich die Aufnahme nicht "
       "abspielen."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<FilePrint> levels = here;
    for (size_t missing : c.Missing) levels[missing] = {levels[missing].Name, std::nullopt, 0};
    try {
      CheckReplayable(recording.Header, TestProgramVersion, DataFileNames(), levels);
      ADD_FAILURE() << "played without its level files";
    } catch (const RecordingError& error) {
      EXPECT_EQ(std::string(error.what()), c.Said);
    }
  }
}

}  // namespace
}  // namespace zz::test
