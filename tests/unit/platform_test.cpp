// The emulated PC: mouse driver services, the clock, record files and their runtime errors.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/program_exit.h"
#include "platform/record_file.h"
#include "storage/file_places.h"
#include "support/program_fixture.h"

namespace zz::test {
namespace {

class MouseTest : public ProgramTest {};

// Hides add up while shows stop at zero. Counting from -1 after the reset, the calls give 0, 0,
// -1, -2, -1, 0, and the pointer is visible at 0 alone.
TEST_F(MouseTest, ShowNeverRaisesTheCounterAboveZero) {
  MouseReset(program);
  EXPECT_EQ(program.mouse.Service, 0xFFFF);
  EXPECT_FALSE(machine.Mouse().PointerVisible());
  MouseShow(program);
  MouseShow(program);  // a show on a visible pointer changes nothing ...
  EXPECT_TRUE(machine.Mouse().PointerVisible());
  MouseHide(program);  // ... so one hide hides it again
  EXPECT_FALSE(machine.Mouse().PointerVisible());
  MouseHide(program);
  MouseShow(program);
  EXPECT_FALSE(machine.Mouse().PointerVisible());
  MouseShow(program);
  EXPECT_TRUE(machine.Mouse().PointerVisible());
}

TEST_F(MouseTest, ReadReportsHeldButtonsAndPixels) {
  MouseReset(program);
  host.Mouse(LeftButton, 632, 199);
  MouseRead(program);
  EXPECT_EQ(program.mouse.Service, 3);
  EXPECT_EQ(program.mouse.Buttons, LeftButton);
  EXPECT_EQ(program.mouse.PointerX, 632);
  EXPECT_EQ(program.mouse.PointerY, 199);
  MouseRead(program);  // held state, not an event
  EXPECT_EQ(program.mouse.Buttons, LeftButton);
}

// The area reads left 60, top 115, right 200, bottom 140, and all four edges lie outside. So x =
// 61 and x = 199 are in, while 60 and 200 are out.
TEST_F(MouseTest, AreasExcludeTheirBounds) {
  struct Case {
    int X, Y;
    bool Inside;
  };
  const Case cases[] = {{140, 130, true}, {61, 116, true}, {199, 139, true}, {60, 130, false},
                        {200, 130, false}, {140, 115, false}, {140, 140, false}};
  for (const Case& c : cases) {
    // The casts are required: braces do not allow an int variable to narrow to uint16_t.
    MouseState mouse{3, 1, static_cast<uint16_t>(c.X), static_cast<uint16_t>(c.Y)};
    EXPECT_EQ(PointerInside(mouse, {60, 115, 200, 140}), c.Inside) << c.X << "," << c.Y;
  }
}

class NoMouseDriverTest : public NoMouseProgramTest {};

TEST_F(NoMouseDriverTest, ServicesChangeNothing) {
  // The button is held before the first call, so the zeros below show that no mouse state reaches
  // the program without a driver.
  host.Mouse(LeftButton, 100, 100);
  MouseReset(program);
  MouseShow(program);
  MouseRead(program);
  EXPECT_EQ(program.mouse.Buttons, 0);
  EXPECT_EQ(program.mouse.PointerX, 0);
  EXPECT_EQ(program.mouse.Service, 3);  // the program's own store of the service number stays
  EXPECT_FALSE(machine.Mouse().PointerVisible());
}

// 11 * 990 queries make 990 ms, which takes 23:59:59.00 to 59.99. Another 110 queries add the last
// 10 ms and cross midnight.
TEST(ClockTest, ElevenQueriesMakeAMillisecondAndTheTimeOfDayRollsOver) {
  // The LL suffix makes the product 64-bit; 86,399 seconds in nanoseconds do not fit in 32 bits.
  HeadlessHost host(HeadlessHost::Options{.StartTimeOfDayNs = (23LL * 3600 + 59 * 60 + 59) * 1'000'000'000});
  Machine machine(host);
  for (int i = 0; i < 11 * 990; ++i) machine.QueryClock();
  TimeOfDay t = machine.TimeOfDayNow();
  EXPECT_EQ(t.Seconds, 59);
  EXPECT_EQ(t.Hundredths, 99);
  for (int i = 0; i < 11 * 10; ++i) machine.QueryClock();
  t = machine.TimeOfDayNow();
  EXPECT_EQ(t.Hours, 0);
  EXPECT_EQ(t.Minutes, 0);
  EXPECT_EQ(t.Seconds, 0);
  // Elapsed time does not wrap at midnight. The exact value also shows that no fraction is lost,
  // because 1,000,000 ns do not divide evenly by 11: 11,000 steps of 90,909 ns would end 1,000 ns
  // short.
  EXPECT_EQ(machine.EmulatedNs(), 1'000'000'000);
}

class RecordFileTest : public ::testing::Test {
 protected:
  // The tests use bare file names and count the entries of the current directory, so they depend
  // on this member giving each test an empty one.
  ScopedTempDir dir;

  // Turns a runtime error into its code by catching ProgramExit. An action that finishes gives 0
  // and leaves the message as it was; other exceptions pass through to the test.
  static int ErrorCode(const std::function<void()>& action, std::string* message = nullptr) {
    try {
      action();
    } catch (const ProgramExit& exit) {
      if (message) *message = exit.Message;
      return exit.Code;
    }
    return 0;
  }
};

TEST_F(RecordFileTest, WritesAndReadsRecords) {
  {
    RecordFile file("data.ini", 1, SettingsFile.Segment);
    file.Create();
    const uint8_t byte[] = {2};
    file.Write(byte);
    // Close has to come before the check of the bytes, because a file dropped without it keeps its
    // old content.
    file.Close();
  }
  EXPECT_EQ(ReadBytes("data.ini"), std::vector<unsigned char>{2});
  RecordFile file("data.ini", 1, SettingsFile.Segment);
  file.OpenForReading();
  uint8_t byte[1] = {};
  file.Read(byte);
  file.Close();
  EXPECT_EQ(byte[0], 2);
}

// The address in a message is the file's segment followed by the failed step: 0001 for opening to
// read, 0002 for creating, 0003 for reading and 0005 for closing. Level 9 therefore fails at
// 0109:0001.
TEST_F(RecordFileTest, FailuresNameTheFileAndTheStep) {
  std::string message;
  EXPECT_EQ(ErrorCode([] { RecordFile("Level.009", 5, LevelFileSegment(9)).OpenForReading(); }, &message), 2);
  EXPECT_EQ(message, "Runtime error 002 at 0109:0001.\n");

  WriteBytes("user1.dat", {1, 2, 3});
  // Three bytes cannot fill a record of six. A short read is an error, not a partly filled record.
  EXPECT_EQ(ErrorCode([] {
              RecordFile file("user1.dat", 6, ProfileFileSegment(1));
              file.OpenForReading();
              uint8_t record[6];
              file.Read(record);
            }, &message), 100);
  EXPECT_EQ(message, "Runtime error 100 at 0301:0003.\n");

  // An empty file still opens. The error comes from the first read, hence step 0003 and not 0001.
  WriteBytes("data.ini", {});
  EXPECT_EQ(ErrorCode([] {
              RecordFile file("data.ini", 1, SettingsFile.Segment);
              file.OpenForReading();
              uint8_t record[1];
              file.Read(record);
            }, &message), 100);
  EXPECT_EQ(message, "Runtime error 100 at 0400:0003.\n");

  std::filesystem::create_directory("records.dat");  // a directory never opens as a data file
  EXPECT_EQ(ErrorCode([] { RecordFile("records.dat", 56, HighScoreFile.Segment).Create(); }, &message), 5);
  EXPECT_EQ(message, "Runtime error 005 at 0200:0002.\n");
  // Nothing has opened this file, so Close reports 103, file not open.
  EXPECT_EQ(ErrorCode([] { RecordFile("records2.dat", 110, TeamScoreFile.Segment).Close(); }, &message), 103);
  EXPECT_EQ(message, "Runtime error 103 at 0201:0005.\n");
}

TEST_F(RecordFileTest, AWriteProtectedFileIsNotReplaced) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes through file permissions";
  WriteBytes("user0.dat", {1, 2, 3, 4, 5, 6});
  ::chmod("user0.dat", 0444);
  // The refusal comes from Create itself, before any record is written.
  EXPECT_EQ(ErrorCode([] { RecordFile("user0.dat", 6, ProfileFileSegment(0)).Create(); }), 5);
  EXPECT_EQ(ReadBytes("user0.dat"), (std::vector<unsigned char>{1, 2, 3, 4, 5, 6}));
}

TEST_F(RecordFileTest, AnUnfinishedSaveLeavesTheOldFileWhole) {
  WriteBytes("records.dat", {9, 9, 9});
  {
    RecordFile file("records.dat", 2, HighScoreFile.Segment);
    // Create must not empty the existing file: the three old bytes are still expected after the
    // object is gone.
    file.Create();
    const uint8_t record[] = {1, 1};
    file.Write(record);
    // Dropped without Close: the program died half-way through the save.
  }
  EXPECT_EQ(ReadBytes("records.dat"), (std::vector<unsigned char>{9, 9, 9}));
  // One entry means that records.dat is alone, so the dropped save left no partial file beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 1);
}

TEST_F(RecordFileTest, FileExistsNeedsAnExistingRegularFile) {
  EXPECT_FALSE(CanOpenForUpdate(""));
  EXPECT_FALSE(CanOpenForUpdate("Level.001"));
  std::filesystem::create_directory("Level.002");
  EXPECT_FALSE(CanOpenForUpdate("Level.002"));
  // Size does not matter: a file of zero bytes counts as present, unlike the directory above.
  WriteBytes("Level.003", {});
  EXPECT_TRUE(CanOpenForUpdate("Level.003"));
}

}  // namespace
}  // namespace zz::test
