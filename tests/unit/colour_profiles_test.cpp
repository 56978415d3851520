// The settings file and the three colour profile files: defaults, loading, saving, damaged files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "storage/colour_profiles.h"
#include "support/exit_of.h"
#include "support/program_fixture.h"

namespace zz::test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

// The six colours in the order in which a profile file stores them, so one list of bytes can be
// compared with a file, with the buffer and with the colours in use.
Bytes BytesOf(const ColourProfile& p) { return {p.Worm1, p.Worm2, p.Digits, p.Blocks, p.Border, p.Field}; }

const char* const ProfileFiles[] = {"user0.dat", "user1.dat", "user2.dat"};

class ColourProfileTest : public ProgramTest {};

TEST_F(ColourProfileTest, CreateWritesTheDefaultsAndMakesThemTheColoursInUse) {
  const Bytes defaults[] = {{14, 11, 15, 9, 4, 5}, {4, 3, 14, 9, 2, 0}, {9, 11, 4, 3, 1, 0}};
  for (uint8_t profile = 0; profile < 3; ++profile) {
    // Eight bytes go in and six must come out: a create that only wrote over the start of the old
    // file would leave two bytes of 99 behind.
    WriteBytes(ProfileFiles[profile], {99, 99, 99, 99, 99, 99, 99, 99});  // an old, longer file
    CreateDefaultProfile(program.colours, profile);
    EXPECT_EQ(ReadBytes(ProfileFiles[profile]), defaults[profile]) << int(profile);
    EXPECT_EQ(BytesOf(program.colours.ProfileBuffer), defaults[profile]) << int(profile);
    EXPECT_EQ(BytesOf(program.colours.ActiveColours), defaults[profile]) << int(profile);
  }
}

// Creating a profile fills the colours in use whichever profile is active. Here profile 0 stays
// the active number while the colours are those of profile 2, until profile 0 is loaded again from
// its file.
TEST_F(ColourProfileTest, CreatingAnotherProfileReplacesTheColoursOfTheActiveOne) {
  CreateDefaultProfile(program.colours, 0);
  program.colours.ActiveProfile = 0;
  CreateDefaultProfile(program.colours, 2);
  EXPECT_EQ(program.colours.ActiveProfile, 0);
  EXPECT_EQ(BytesOf(program.colours.ActiveColours), (Bytes{9, 11, 4, 3, 1, 0}));
  LoadProfile(program.colours, 0);
  EXPECT_EQ(BytesOf(program.colours.ActiveColours), (Bytes{14, 11, 15, 9, 4, 5}));
}

// Values beyond the 16 colours, such as 200 and 255, pass through load and save without being
// clamped. The surplus bytes 1, 2, 3 are ignored by the load and gone after the save.
TEST_F(ColourProfileTest, LoadTakesTheFirstSixBytesAsTheyAreAndSaveWritesExactlySix) {
  WriteBytes("user1.dat", {16, 200, 7, 0, 8, 255, 1, 2, 3});
  LoadProfile(program.colours, 1);
  EXPECT_EQ(BytesOf(program.colours.ProfileBuffer), (Bytes{16, 200, 7, 0, 8, 255}));
  EXPECT_EQ(BytesOf(program.colours.ActiveColours), (Bytes{16, 200, 7, 0, 8, 255}));
  SaveProfile(program.colours, 1);
  EXPECT_EQ(ReadBytes("user1.dat"), (Bytes{16, 200, 7, 0, 8, 255}));
}

// Buffer and colours in use hold different values here, so a save that took the wrong one would
// show in the file.
TEST_F(ColourProfileTest, SaveWritesTheBufferNotTheColoursInUse) {
  program.colours.ProfileBuffer = {1, 2, 3, 4, 5, 6};
  program.colours.ActiveColours = {9, 9, 9, 9, 9, 9};
  SaveProfile(program.colours, 2);
  EXPECT_EQ(ReadBytes("user2.dat"), (Bytes{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(BytesOf(program.colours.ActiveColours), (Bytes{9, 9, 9, 9, 9, 9}));
}

TEST_F(ColourProfileTest, AProfileNumberAboveTwoTouchesNoFileAndNoColours) {
  WriteBytes("user3.dat", {1, 1, 1, 1, 1, 1});
  program.colours.ProfileBuffer = {1, 2, 3, 4, 5, 6};
  program.colours.ActiveColours = {7, 7, 7, 7, 7, 7};
  // 3 is the first number without a profile and 255 the largest a uint8_t can hold.
  for (uint8_t profile : {uint8_t{3}, uint8_t{255}}) {
    LoadProfile(program.colours, profile);
    SaveProfile(program.colours, profile);
    CreateDefaultProfile(program.colours, profile);
  }
  EXPECT_EQ(BytesOf(program.colours.ProfileBuffer), (Bytes{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(BytesOf(program.colours.ActiveColours), (Bytes{7, 7, 7, 7, 7, 7}));
  EXPECT_EQ(ReadBytes("user3.dat"), (Bytes{1, 1, 1, 1, 1, 1}));
  // The one entry is the user3.dat written above: none of the nine possible names and calls may
  // leave another file behind.
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
}

class SettingsTest : public ProgramTest {};

TEST_F(SettingsTest, CreateWritesProfileZero) {
  // Starts from 2 so that the reset to profile 0 can be seen.
  program.colours.ActiveProfile = 2;
  CreateDefaultSettings(program.colours);
  EXPECT_EQ(program.colours.ActiveProfile, 0);
  // In braces this is a list of one byte with the value 0, not an empty vector.
  EXPECT_EQ(ReadBytes("data.ini"), Bytes{0});
}

TEST_F(SettingsTest, OnlyTheFirstByteCountsAndASaveLeavesOneByte) {
  WriteBytes("data.ini", {2, 0, 1, 7});
  LoadSettings(program.colours);
  EXPECT_EQ(program.colours.ActiveProfile, 2);
  SaveSettings(program.colours);
  EXPECT_EQ(ReadBytes("data.ini"), Bytes{2});
}

// A number out of range survives a load and a save unchanged; it is LoadProfile that ignores it. A
// caller therefore cannot rely on ActiveProfile being 0 to 2 after LoadSettings.
TEST_F(SettingsTest, AProfileNumberAboveTwoIsKeptAndLoadsNoColours) {
  for (const char* file : ProfileFiles) WriteBytes(file, {1, 2, 3, 4, 5, 6});
  WriteBytes("data.ini", {3});
  LoadSettings(program.colours);
  EXPECT_EQ(program.colours.ActiveProfile, 3);
  LoadProfile(program.colours, program.colours.ActiveProfile);
  // In parentheses this means six bytes of 0. The profile files hold 1 to 6, so a load from one of
  // them would show here.
  EXPECT_EQ(BytesOf(program.colours.ActiveColours), Bytes(6, 0));  // all black
  SaveSettings(program.colours);
  EXPECT_EQ(ReadBytes("data.ini"), Bytes{3});
}

// Damaged, missing or unwritable files stop the program with the file and the step in the message.
TEST_F(SettingsTest, FileFailuresAreRuntimeErrors) {
  struct Case {
    const char* Name;
    std::function<void()> Prepare;
    std::function<void(ColourState&)> Action;
    int Code;
    const char* Message;
  };
  // In these rows the address tells file and step. The part before the colon is 0400 for data.ini
  // and 0300 plus the profile number for a profile file; the part after it is 0001 for a missing
  // file, 0002 for one that cannot be written and 0003 for one that is too short. Five bytes are
  // already too few for a profile.
  const Case cases[] = {
      {"empty data.ini", [] { WriteBytes("data.ini", {}); }, LoadSettings, 100, "Runtime error 100 at 0400:0003.\n"},
      {"missing data.ini", [] {}, LoadSettings, 2, "Runtime error 002 at 0400:0001.\n"},
      {"short user1.dat", [] { WriteBytes("user1.dat", {1, 2, 3, 4, 5}); },
       [](ColourState& colours) { LoadProfile(colours, 1); }, 100, "Runtime error 100 at 0301:0003.\n"},
      {"empty user0.dat", [] { WriteBytes("user0.dat", {}); }, [](ColourState& colours) { LoadProfile(colours, 0); }, 100,
       "Runtime error 100 at 0300:0003.\n"},
      {"missing user2.dat", [] {}, [](ColourState& colours) { LoadProfile(colours, 2); }, 2, "Runtime error 002 at 0302:0001.\n"},
      {"directory for data.ini", [] { fs::create_directory("data.ini"); }, SaveSettings, 5,
       "Runtime error 005 at 0400:0002.\n"},
      {"directory for user2.dat", [] { fs::create_directory("user2.dat"); },
       [](ColourState& colours) { CreateDefaultProfile(colours, 2); }, 5, "Runtime error 005 at 0302:0002.\n"},
  };
  for (const Case& c : cases) {
    // A directory for each row, left again at the end of the loop body, keeps the files of one
    // case from deciding the next: the missing data.ini must not find the empty one.
    ScopedTempDir caseDir;
    c.Prepare();
    auto exit = ExitOf([&] { c.Action(program.colours); });
    // Has to be an ASSERT, since the lines below dereference the result.
    ASSERT_TRUE(exit) << c.Name;
    EXPECT_EQ(exit->Code, c.Code) << c.Name;
    EXPECT_EQ(exit->Message, c.Message) << c.Name;
  }
}

TEST_F(SettingsTest, AWriteProtectedFileIsARuntimeErrorAndStaysAsItWas) {
  // For root the write would succeed, and the test would fail for no fault of SaveSettings.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes through file permissions";
  WriteBytes("data.ini", {1});
  ::chmod("data.ini", 0444);
  program.colours.ActiveProfile = 2;
  auto exit = ExitOf([&] { SaveSettings(program.colours); });
  ASSERT_TRUE(exit);
  EXPECT_EQ(exit->Message, "Runtime error 005 at 0400:0002.\n");
  // The old byte is still there, so the failed save has not emptied the file. Mode 0444 leaves it
  // readable for this check.
  EXPECT_EQ(ReadBytes("data.ini"), Bytes{1});
}

}  // namespace
}  // namespace zz::test
