// From start-up to the main menu and out again: order, texts, created files, failures.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "game/level_set.h"
#include "platform/file_locations.h"
#include "platform/program_exit.h"
#include "startup/data_files.h"
#include "support/program_fixture.h"
#include "timing/delay.h"

namespace zz::test {
namespace {

namespace fs = std::filesystem;

// Start-up runs here on an emulated machine whose clock and keyboard are scripted, so waits of
// many seconds can be checked exactly. The first tests call CalibrateDelay and WaitUnits alone;
// the later ones call RunProgram, which goes through the delay factor, the data files and the
// level check to the menu. Script steps are queued before the call, and their callbacks run while
// the program is inside it, which is how times and screens are caught midway. A runtime error
// arrives as a thrown ProgramExit. The names listed here are the data files a complete start
// leaves behind.
const char* const DataFiles[] = {"records.dat", "records2.dat", "user0.dat", "user1.dat", "user2.dat", "data.ini"};

class CalibrationTest : public ProgramTest {};

TEST_F(CalibrationTest, ShowsItsBlinkingMessageAndMeasuresElevenQueriesPerMillisecond) {
  CalibrateDelay(program, program.DelayFactor);
  EXPECT_EQ(host.TextAt(22, 10, 37), "Prüfe Prozessorleistung für Delays!!!");
  EXPECT_EQ(host.TextAt(33, 15, 15), "Bitte warten...");
  // 0x8F is the blink bit 0x80 plus white, 15, on black. Column 47 is the last cell of the second
  // text (33 + 15 - 1), and column 21 lies just left of the first, where the normal 0x07 must
  // remain.
  EXPECT_EQ(host.AttrAt(22, 10), 0x8F);
  EXPECT_EQ(host.AttrAt(47, 15), 0x8F);
  EXPECT_EQ(host.AttrAt(21, 10), 0x07);
  EXPECT_FALSE(machine.Cursor().Visible());
  EXPECT_NEAR(program.DelayFactor, 11.0, 0.001);
  EXPECT_EQ(machine.EmulatedNs() / 1'000'000'000, 14);  // started at the top of a second
}

class CalibrationStartTest : public ProgramTest {
 protected:
  // The start time is 12:00:58, given in nanoseconds. It is passed through the constructor because
  // the base fixture takes its host options there.
  CalibrationStartTest() : ProgramTest(HeadlessHost::Options{.StartTimeOfDayNs = (12LL * 3600 + 58) * 1'000'000'000}) {}
};

TEST_F(CalibrationStartTest, AStartAtSecond58WaitsForTheNextMinute) {
  CalibrateDelay(program, program.DelayFactor);
  // Two seconds pass until the minute is full, then the usual 14. EmulatedNs counts from the start
  // of the machine and not from midnight.
  EXPECT_EQ(machine.EmulatedNs() / 1'000'000'000, 2 + 14);
  EXPECT_NEAR(program.DelayFactor, 11.0, 0.001);
}

TEST_F(CalibrationTest, TheClockRateGivesTheFactorTheCalibrationMeasures) {
  CalibrateDelay(program, program.DelayFactor);
  // Both ways to the factor have to agree, or the same wait would last longer or shorter depending
  // on how the program was started.
  EXPECT_NEAR(DelayFactorOfClockRate(), program.DelayFactor, 0.001);
}

// A time of day that jumps 2.5 s ahead, while the calibration waits for the next second or counts one,
// costs at most that one measurement: never a minute's wait for a second it skipped.
TEST(CalibrationJumpTest, AClockJumpingAheadCostsNoMinute) {
  // The two jumps fall into different seconds of the run, the first at 0.5 s and the second at 1.5
  // s.
  for (int64_t jumpAtMs : {500, 1500}) {
    SCOPED_TRACE(jumpAtMs);
    // Each pass needs a new rig, since the jump is timed from the start and the elapsed time is
    // compared with a fixed limit.
    ProgramRig<> rig;
    Machine& machine = rig.machine;
    rig.host.WaitMs(jumpAtMs).Run([&machine] { machine.SkipAhead(2'500'000'000); });
    CalibrateDelay(rig.program, rig.program.DelayFactor);
    // The limit is the normal 14 seconds plus the 2.5 s jump, rounded up to 3. Waiting for a
    // skipped second to come round again would take about a minute more.
    EXPECT_LE(machine.EmulatedNs() / 1'000'000'000, 14 + 3);
    // One spoilt measurement may shift the result, so a seventh of the factor is allowed: about
    // 1.57 either way, from 9.43 to 12.57.
    EXPECT_NEAR(rig.program.DelayFactor, 11.0, 11.0 / 7);
  }
}

TEST_F(CalibrationTest, WaitUnitsMakesNTimesTheFactorQueriesAndAtLeastOne) {
  struct Case {
    double Factor;
    uint16_t Units;
    int64_t Queries;
  };
  // The product is not simply cut off: 10.93 * 1 gives 11 queries and 0.5 * 3 = 1.5 gives 2. Zero
  // units still make one query. The large cases, 33000 and 350000, go beyond signed and unsigned
  // 16-bit counters.
  const Case cases[] = {{70.0, 10, 700}, {10.93, 0, 1}, {10.93, 1, 11}, {10.93, 100, 1093},
                        {11.0, 3000, 33000}, {0.5, 3, 2}, {70.0, 5000, 350000}};
  for (const Case& c : cases) {
    program.DelayFactor = c.Factor;
    // The machine's counter runs on from case to case, so only the difference belongs to this
    // wait.
    int64_t before = machine.ClockQueries();
    WaitUnits(program.machine, program.DelayFactor, c.Units);
    EXPECT_EQ(machine.ClockQueries() - before, c.Queries) << c.Factor << " x " << c.Units;
  }
}

// RunProgram builds its own program on the machine.
class StartupTest : public ::testing::Test {
 protected:
  ScopedTempDir dir;
  TestHost host;
  // The machine is built on the host and therefore has to be declared after it: members are
  // constructed in this order and destroyed in reverse.
  Machine machine{host};

  int Run() { return RunProgram(machine); }

  // The runtime error a start ends with, or an empty text.
  std::string RunExpectingError(int code) {
    // Only ProgramExit is caught. A run that returns normally is recorded as a failure, and the
    // empty text then fails the caller's comparison as well.
    try {
      Run();
    } catch (const ProgramExit& exit) {
      EXPECT_EQ(exit.Code, code);
      return exit.Message;
    }
    ADD_FAILURE() << "no runtime error";
    return "";
  }
};

TEST_F(StartupTest, AFreshDirectoryGetsItsDataFilesAndTheMenuAfterTheCalibration) {
  CopyLevelFiles();
  int64_t menuAtNs = 0;
  host.WaitForText("Prüfe Prozessorleistung")
      .Run([&] {
        // Data files may appear only after the calibration, so none may exist while its message is
        // on the screen.
        for (const char* file : DataFiles) EXPECT_FALSE(fs::exists(file)) << file << " before the calibration";
      })
      .WaitForText("HERZLICH WILLKOMMEN")
      .Run([&] { menuAtNs = machine.EmulatedNs(); })
      .Key('v', 47);
  EXPECT_EQ(Run(), 0);
  // The menu cannot come earlier than the 14 seconds the calibration takes.
  EXPECT_GE(menuAtNs, 14'000'000'000);
  for (const char* file : DataFiles) EXPECT_TRUE(fs::exists(file)) << file;
  EXPECT_EQ(ReadBytes("data.ini"), std::vector<unsigned char>{0});
  EXPECT_EQ(ReadBytes("user0.dat"), (std::vector<unsigned char>{14, 11, 15, 9, 4, 5}));
  EXPECT_EQ(ReadBytes("user1.dat"), (std::vector<unsigned char>{4, 3, 14, 9, 2, 0}));
  EXPECT_EQ(ReadBytes("user2.dat"), (std::vector<unsigned char>{9, 11, 4, 3, 1, 0}));
  EXPECT_EQ(ReadBytes("records.dat").size(), 560u);
  EXPECT_EQ(ReadBytes("records2.dat").size(), 1100u);
  // Leaving resets the screen: blank, light grey on black, cursor visible.
  EXPECT_EQ(host.TextAt(1, 3, 80), std::string(80, ' '));
  EXPECT_EQ(host.AttrAt(40, 12), 0x07);
  EXPECT_TRUE(machine.Cursor().Visible());
}

TEST_F(StartupTest, TheClockRateInsteadOfTheCalibrationShowsTheMenuWithinASecond) {
  CopyLevelFiles();
  // Both start values are ones that fail, so a callback that never ran cannot pass for a good
  // result.
  bool calibrationShown = true;
  int64_t menuAtNs = -1;
  host.Run([&] { calibrationShown = host.ScreenContains("Prüfe Prozessorleistung"); })
      .WaitForText("HERZLICH WILLKOMMEN")
      .Run([&] { menuAtNs = machine.EmulatedNs(); })
      .Key('v', 47);
  EXPECT_EQ(RunProgram(machine, DelaySource::ClockRate), 0);
  EXPECT_FALSE(calibrationShown);
  ASSERT_GE(menuAtNs, 0);
  EXPECT_LT(menuAtNs, 1'000'000'000);
  for (const char* file : DataFiles) EXPECT_TRUE(fs::exists(file)) << file;
}

TEST_F(StartupTest, WithTheClockRateTheMissingLevelMessageStillLastsThreeSeconds) {
  CopyLevelFiles();
  fs::remove("Level.003");
  int64_t shownAtNs = -1;
  host.WaitForText("LEVEL-Dateien").Run([&] { shownAtNs = machine.EmulatedNs(); });
  EXPECT_EQ(RunProgram(machine, DelaySource::ClockRate), 0);
  ASSERT_GE(shownAtNs, 0);
  EXPECT_LT(shownAtNs, 1'000'000'000);
  // The time from the message to the end of the program is measured on the emulated clock, with 10
  // ms of tolerance. The delay factor must therefore be set on this path too, although no
  // calibration ran.
  EXPECT_NEAR(static_cast<double>(machine.EmulatedNs() - shownAtNs) / 1e9, 3.0, 0.01);
}

TEST_F(StartupTest, ExistingFilesAreLeftAsTheyAre) {
  CopyLevelFiles();
  WriteBytes("user0.dat", {1, 2, 3, 4, 5, 6, 7});
  // A fresh start writes one byte, 0, to this file and six to user0.dat. The extra bytes are what
  // would reveal a rewrite, since the first byte here equals the default.
  WriteBytes("data.ini", {0, 9});
  host.WaitForText("HERZLICH WILLKOMMEN").Key('V', 47);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(ReadBytes("user0.dat"), (std::vector<unsigned char>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(ReadBytes("data.ini"), (std::vector<unsigned char>{0, 9}));
}

TEST_F(StartupTest, AMissingLevelFileShowsTheMessageAfterCreatingTheDataFiles) {
  CopyLevelFiles();
  fs::remove("Level.009");
  int64_t shownAtNs = -1;
  host.WaitForText("LEVEL-Dateien").Run([&] {
    shownAtNs = machine.EmulatedNs();
    EXPECT_EQ(host.TextAt(15, 12, 49), "LEVEL-Dateien nicht im Verzeichnis der EXE-Datei!");
    EXPECT_EQ(host.AttrAt(15, 12), 0x0F);
    EXPECT_EQ(host.TextAt(1, 10, 80), std::string(80, ' '));  // the calibration text is gone
    EXPECT_FALSE(machine.Cursor().Visible());
    // The data files are there although the start fails, so they are created before the level
    // files are looked for.
    for (const char* file : DataFiles) EXPECT_TRUE(fs::exists(file)) << file;
  });
  EXPECT_EQ(Run(), 0);
  // Without this check a message that never appeared would leave -1 and make the duration below
  // meaningless.
  ASSERT_GE(shownAtNs, 0);
  EXPECT_NEAR(static_cast<double>(machine.EmulatedNs() - shownAtNs) / 1e9, 3.0, 0.01);
  EXPECT_EQ(host.TextAt(1, 12, 80), std::string(80, ' '));
  EXPECT_EQ(host.AttrAt(15, 12), 0x07);
  EXPECT_TRUE(machine.Cursor().Visible());
}

// Every level file counts: the first and the last are missed as the one between above.
class AMissingLevelFile : public StartupTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(AMissingLevelFile, EndsTheStartWithTheMessage) {
  CopyLevelFiles();
  fs::remove(GetParam());
  // Run returns 0 after a normal visit to the menu as well, so the return value alone does not
  // prove that the message came up.
  bool shown = false;
  host.WaitForText("LEVEL-Dateien nicht im Verzeichnis der EXE-Datei!").Run([&] { shown = true; });
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(shown);
}

INSTANTIATE_TEST_SUITE_P(FirstAndLast, AMissingLevelFile, ::testing::Values("Level.001", "Level.017"),
                         [](const ::testing::TestParamInfo<const char*>& file) {
                           std::string name = file.param;
                           // GoogleTest allows only letters, digits and underscores in the names
                           // of parameterised tests, so "Level.001" becomes "Level001".
                           name.erase(std::remove(name.begin(), name.end(), '.'), name.end());
                           return name;
                         });

TEST_F(StartupTest, LevelsAreReadFromTheLevelDirectoryAndDataFilesKeptInTheDataDirectory) {
  // The destructor puts the file locations back however the test ends, including a failed ASSERT
  // that returns early. As a local object it goes before the fixture's temporary directory does.
  struct CurrentDirectoryAgain {
    ~CurrentDirectoryAgain() { UseFileLocations({}); }
  } restore;
  const fs::path levels = dir.Path() / "share" / "zickzack";
  const fs::path data = dir.Path() / "data" / "zickzack";
  fs::create_directories(levels);
  for (int level = 1; level <= LevelCount; ++level)
    fs::copy_file(fs::path(ZZ_LEVEL_DIR) / LevelFileName(level), levels / LevelFileName(level));
  const FileLocations files{levels, data};
  ASSERT_EQ(CreateDataDirectory(files), "");
  UseFileLocations(files);
  // 2 differs from the 0 of a newly made file, so finding it afterwards shows that the existing
  // file in the data directory was kept.
  WriteBytes(data / "data.ini", {2});
  host.WaitForText("HERZLICH WILLKOMMEN").Key('v', 47);
  EXPECT_EQ(RunProgram(machine, DelaySource::ClockRate), 0);
  for (const char* file : DataFiles) EXPECT_TRUE(fs::exists(data / file)) << file;
  EXPECT_EQ(ReadBytes(data / "data.ini"), std::vector<unsigned char>{2});
  std::vector<fs::path> here;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir.Path())) here.push_back(entry.path().filename());
  // Directory iteration has no defined order, so the names are sorted before the comparison. Only
  // the two directories may be there: a file written to the base directory would show up as a
  // third name.
  std::sort(here.begin(), here.end());
  EXPECT_EQ(here, (std::vector<fs::path>{"data", "share"}));
  // A count equal to LevelCount shows that no data file was put beside the levels.
  size_t levelDirectoryFiles = std::distance(fs::directory_iterator(levels), fs::directory_iterator());
  EXPECT_EQ(levelDirectoryFiles, static_cast<size_t>(LevelCount));
}

// Whether `check` holds with the rights of an ordinary user. Root reads and writes through any file
// permission, so as root the check runs in a child process that gives its rights up.
bool HoldsForAnOrdinaryUser(const std::function<bool()>& check) {
  if (::geteuid() != 0) return check();
  pid_t child = ::fork();
  // The child reports through its exit status, 0 when the check held, because failures recorded in
  // its copy of the test never reach the parent. It leaves with _exit so that it runs neither the
  // remaining tests nor the exit handlers.
  if (child == 0) {
    constexpr uid_t Nobody = 65534;
    // The group has to change first: once the user ID is no longer root's, the process may not
    // change its group. If either call fails, the check counts as not held.
    bool held = ::setgid(Nobody) == 0 && ::setuid(Nobody) == 0 && check();
    ::_exit(held ? 0 : 1);
  }
  int status = 0;
  // A failed fork, a failed wait and a child ended by a signal all give false.
  return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(StartupTest, AReadOnlyLevelFileIsEnoughToPlay) {
  CopyLevelFiles();
  fs::permissions(dir.Path(), fs::perms::all);  // the data files are created by the ordinary user
  fs::permissions("Level.009", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  host.WaitForText("HERZLICH WILLKOMMEN").Key('v', 47);
  EXPECT_TRUE(HoldsForAnOrdinaryUser([&] {
    // The conditions are joined into one result instead of separate expectations, since as root
    // this runs in the child process.
    return RunProgram(machine, DelaySource::ClockRate) == 0 && !host.ScreenContains("LEVEL-Dateien") &&
           host.ScriptDone();
  }));
}

TEST_F(StartupTest, AWriteProtectedDataFileIsCreatedAnewAndThatFails) {
  CopyLevelFiles();
  fs::create_directory("data.ini");  // cannot be opened for reading and writing, even by root
  EXPECT_EQ(RunExpectingError(5), "Runtime error 005 at 0400:0002.\n");
}

TEST_F(StartupTest, DamagedFilesEndWithACleanRuntimeError) {
  struct Case {
    const char* File;
    std::vector<unsigned char> Bytes;
    int Code;
    const char* Message;
  };
  // Each file is shorter than what is read from it, for example 3 of the 6 bytes of user0.dat or
  // 100 of the 560 of records.dat. The code is 100 in every case, and the address in the message
  // differs from file to file.
  const Case cases[] = {
      {"Level.005", {1, 2, 3}, 100, "Runtime error 100 at 0105:0003.\n"},
      {"data.ini", {}, 100, "Runtime error 100 at 0400:0003.\n"},
      {"user0.dat", {1, 2, 3}, 100, "Runtime error 100 at 0300:0003.\n"},
      {"records.dat", std::vector<unsigned char>(100, 0), 100, "Runtime error 100 at 0200:0003.\n"},
      {"records2.dat", {}, 100, "Runtime error 100 at 0201:0003.\n"},
  };
  for (const Case& c : cases) {
    // Every case gets its own directory and machine, so a damaged file or a half-finished start
    // does not carry over to the next one.
    ScopedTempDir caseDir;
    HeadlessHost caseHost;
    Machine caseMachine(caseHost);
    CopyLevelFiles();
    WriteBytes(c.File, c.Bytes);
    try {
      RunProgram(caseMachine);
      ADD_FAILURE() << c.File << ": no runtime error";
    } catch (const ProgramExit& exit) {
      EXPECT_EQ(exit.Code, c.Code) << c.File;
      EXPECT_EQ(exit.Message, c.Message) << c.File;
    }
  }
}

TEST(FileExistsTest, OnlyExistingFilesWithANameCount) {
  ScopedTempDir dir;
  // The file is empty, which shows that existence does not depend on the size.
  WriteBytes("present", {});
  EXPECT_TRUE(FileExists("present"));
  EXPECT_FALSE(FileExists("absent"));
  EXPECT_FALSE(FileExists(""));
  // 256 characters are more than the 255 that common file systems allow for a name. The lookup
  // then fails with an error of its own, and that too must come back as false.
  EXPECT_FALSE(FileExists(std::string(256, 'a')));
}

}  // namespace
}  // namespace zz::test
