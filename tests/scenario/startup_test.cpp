// From start-up to the main menu and out again: order, texts, created files, failures.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/program_exit.h"
#include "startup/data_files.h"
#include "startup/delay.h"
#include "support/program_fixture.h"

namespace zz::test {
namespace {

namespace fs = std::filesystem;

const char* const DataFiles[] = {"records.dat", "records2.dat", "user0.dat", "user1.dat", "user2.dat", "data.ini"};

class CalibrationTest : public ProgramTest {};

TEST_F(CalibrationTest, ShowsItsBlinkingMessageAndMeasuresElevenQueriesPerMillisecond) {
  CalibrateDelay(program);
  EXPECT_EQ(host.TextAt(22, 10, 37), "Prüfe Prozessorleistung für Delays!!!");
  EXPECT_EQ(host.TextAt(33, 15, 15), "Bitte warten...");
  EXPECT_EQ(host.AttrAt(22, 10), 0x8F);
  EXPECT_EQ(host.AttrAt(47, 15), 0x8F);
  EXPECT_EQ(host.AttrAt(21, 10), 0x07);
  EXPECT_FALSE(machine.Cursor().Visible());
  EXPECT_NEAR(program.DelayFactor, 11.0, 0.001);
  EXPECT_EQ(machine.EmulatedNs() / 1'000'000'000, 14);  // started at the top of a second
}

TEST(CalibrationStartTest, AStartAtSecond58WaitsForTheNextMinute) {
  HeadlessHost host(HeadlessHost::Options{.StartTimeOfDayNs = (12LL * 3600 + 58) * 1'000'000'000});
  Machine machine(host);
  Program program(machine);
  CalibrateDelay(program);
  EXPECT_EQ(machine.EmulatedNs() / 1'000'000'000, 2 + 14);
  EXPECT_NEAR(program.DelayFactor, 11.0, 0.001);
}

TEST_F(CalibrationTest, TheClockRateGivesTheFactorTheCalibrationMeasures) {
  CalibrateDelay(program);
  const double measured = program.DelayFactor;
  program.DelayFactor = 10.93;
  TakeDelayFromClockRate(program);
  EXPECT_NEAR(program.DelayFactor, measured, 0.001);
}

// A time of day that jumps 2.5 s ahead, while the calibration waits for the next second or counts one,
// costs at most that one measurement: never a minute's wait for a second it skipped.
TEST(CalibrationJumpTest, AClockJumpingAheadCostsNoMinute) {
  for (int64_t jumpAtMs : {500, 1500}) {
    SCOPED_TRACE(jumpAtMs);
    HeadlessHost host;
    Machine machine(host);
    Program program(machine);
    host.WaitMs(jumpAtMs).Run([&machine] { machine.SkipAhead(2'500'000'000); });
    CalibrateDelay(program);
    EXPECT_LE(machine.EmulatedNs() / 1'000'000'000, 14 + 3);
    EXPECT_NEAR(program.DelayFactor, 11.0, 11.0 / 7);
  }
}

TEST_F(CalibrationTest, WaitUnitsMakesNTimesTheFactorQueriesAndAtLeastOne) {
  struct Case {
    double Factor;
    uint16_t Units;
    int64_t Queries;
  };
  const Case cases[] = {{70.0, 10, 700}, {10.93, 0, 1}, {10.93, 1, 11}, {10.93, 100, 1093},
                        {11.0, 3000, 33000}, {0.5, 3, 2}, {70.0, 5000, 350000}};
  for (const Case& c : cases) {
    program.DelayFactor = c.Factor;
    int64_t before = machine.ClockQueries();
    WaitUnits(program, c.Units);
    EXPECT_EQ(machine.ClockQueries() - before, c.Queries) << c.Factor << " x " << c.Units;
  }
}

class StartupTest : public ::testing::Test {
 protected:
  ScopedTempDir dir;
  HeadlessHost host;
  Machine machine{host};

  int Run() { return RunProgram(machine); }

  // The runtime error a start ends with, or an empty text.
  std::string RunExpectingError(int code) {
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
        for (const char* file : DataFiles) EXPECT_FALSE(fs::exists(file)) << file << " before the calibration";
      })
      .WaitForText("HERZLICH WILLKOMMEN")
      .Run([&] { menuAtNs = machine.EmulatedNs(); })
      .Key('v', 47);
  EXPECT_EQ(Run(), 0);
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
  EXPECT_NEAR(static_cast<double>(machine.EmulatedNs() - shownAtNs) / 1e9, 3.0, 0.01);
}

TEST_F(StartupTest, ExistingFilesAreLeftAsTheyAre) {
  CopyLevelFiles();
  WriteBytes("user0.dat", {1, 2, 3, 4, 5, 6, 7});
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
    for (const char* file : DataFiles) EXPECT_TRUE(fs::exists(file)) << file;
  });
  EXPECT_EQ(Run(), 0);
  ASSERT_GE(shownAtNs, 0);
  EXPECT_NEAR(static_cast<double>(machine.EmulatedNs() - shownAtNs) / 1e9, 3.0, 0.01);
  EXPECT_EQ(host.TextAt(1, 12, 80), std::string(80, ' '));
  EXPECT_EQ(host.AttrAt(15, 12), 0x07);
  EXPECT_TRUE(machine.Cursor().Visible());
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
  const Case cases[] = {
      {"Level.005", {1, 2, 3}, 100, "Runtime error 100 at 0105:0003.\n"},
      {"data.ini", {}, 100, "Runtime error 100 at 0400:0003.\n"},
      {"user0.dat", {1, 2, 3}, 100, "Runtime error 100 at 0300:0003.\n"},
      {"records.dat", std::vector<unsigned char>(100, 0), 100, "Runtime error 100 at 0200:0003.\n"},
      {"records2.dat", {}, 100, "Runtime error 100 at 0201:0003.\n"},
  };
  for (const Case& c : cases) {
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
  WriteBytes("present", {});
  EXPECT_TRUE(FileExists("present"));
  EXPECT_FALSE(FileExists("absent"));
  EXPECT_FALSE(FileExists(""));
  EXPECT_FALSE(FileExists(std::string(256, 'a')));
}

}  // namespace
}  // namespace zz::test
