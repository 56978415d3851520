// The two high-score files: their byte layout, damaged files, and the scrambling of names.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "storage/high_score_files.h"
#include "support/exit_of.h"
#include "support/lone_wait.h"
#include "support/program_fixture.h"

namespace zz::test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

// Where the fields of one record lie, written down from the file format rather than taken from the code.
struct Layout {
  // The path has no directory part, so the tests read and write the table in the current
  // directory.
  const char* File;
  size_t RecordSize;
  size_t Capacity;
  // The index j starts at 1, so the base lies two bytes before the first word. For the player
  // table, word 1 is at 14 + 2 = 16, right after the length byte and 15 characters. Word 15 is at
  // 44, and NameLength follows at 46.
  size_t CodesBase;  // word j of NameCodes lies at CodesBase + 2j
  // Score takes four bytes and the other three take two each. In the player record they lie at 46,
  // 48, 52 and 54, which ends the record at 56.
  size_t NameLengthAt, ScoreAt, LevelAt, SpeedAt;
  std::string Placeholder;
  // The text before the colon in "Runtime error 002 at 0200:0001."; the two tables differ in it,
  // so an error message tells which table failed.
  const char* Segment;  // of the runtime error's place
};

// Writes the low `width` bytes of the value, lowest first, and drops the rest. A negative number
// can therefore be passed as its 32-bit cast: -2 with width 2 becomes FE FF. The vector must
// already reach at + width, since nothing here grows it.
void PutLittleEndian(Bytes& bytes, size_t at, uint32_t value, int width) {
  for (int i = 0; i < width; ++i) bytes[at + i] = static_cast<unsigned char>(value >> (8 * i));
}

// Returns the bytes without extending a sign, so FE FF with width 2 reads as 65534. A caller that
// wants a signed word has to cast the result to int16_t, as the checks of the name codes do.
uint32_t GetLittleEndian(const Bytes& bytes, size_t at, int width) {
  uint32_t value = 0;
  for (int i = 0; i < width; ++i) value |= uint32_t{bytes[at + i]} << (8 * i);
  return value;
}

// A file of `records` placeholder records.
Bytes PlaceholderRecords(const Layout& layout, int records) {
  // The zero fill settles everything but the name: codes, NameLength, score, level and speed are
  // 0, and so is the unused end of the name. The player placeholder has 14 characters in a field
  // of 15, so byte 15 of each player record stays 0.
  Bytes bytes(layout.RecordSize * records, 0);
  for (int r = 0; r < records; ++r) {
    size_t at = r * layout.RecordSize;
    // A name is stored as a length byte followed by its characters, which is why the dashes start
    // one byte further on.
    bytes[at] = static_cast<unsigned char>(layout.Placeholder.size());
    for (size_t i = 0; i < layout.Placeholder.size(); ++i) bytes[at + 1 + i] = '-';
  }
  return bytes;
}

// Fifteen characters, seven of them above code 127.
const std::string LongPlayerName = std::string("ÄÖÜäöüß Maximil"_cp);

// One of the two type parameters of ScoreFileTest. A typed test reaches its table, file and
// functions through these static members, so TeamTable must offer the same names with matching
// signatures; a member added for a test has to be added to both.
struct PlayerTable {
  static constexpr size_t Capacity = PlayerNameCapacity;
  static Layout Format() { return {"records.dat", 56, 15, 14, 46, 48, 52, 54, std::string(14, '-'), "0200"}; }
  static ScoreTable<Capacity>& Table(Program& p) { return p.scores.HighScores; }
  // The entry on which the scrambling pass works. ScrambledNamesRebuildExactly looks at it to see
  // which place was handled last.
  static ScoreEntry<Capacity>& Working(Program& p) { return p.scores.Player1Entry; }
  static void Load(Program& p) { LoadHighScores(p.scores); }
  static void Save(Program& p) { SaveHighScores(p.scores); }
  static void Create(Program& p) { CreateHighScores(p.scores); }
  static std::vector<std::string> Names() {
    // Characters above 127, a name that fills all 15 places, an empty name, the highest character
    // code 255 and a single letter. The 255 matters because its product with ScrambleFactor must
    // still fit in a signed 16-bit word to come back unchanged.
    return {std::string("Jürgen"_cp), LongPlayerName, "", "Bo\xFF", "A"};
  }
};

struct TeamTable {
  static constexpr size_t Capacity = TeamNameCapacity;
  // Same order of fields as for the players, with 33 characters: word 1 lies at 32 + 2 = 34, word
  // 33 at 98, NameLength at 100, and the record ends at 110.
  static Layout Format() {
    return {"records2.dat", 110, 33, 32, 100, 102, 106, 108, std::string(33, '-'), "0201"};
  }
  static ScoreTable<Capacity>& Table(Program& p) { return p.scores.TeamScores; }
  static ScoreEntry<Capacity>& Working(Program& p) { return p.scores.TeamEntry; }
  static void Load(Program& p) { LoadTeamScores(p.scores); }
  static void Save(Program& p) { SaveTeamScores(p.scores); }
  static void Create(Program& p) { CreateTeamScores(p.scores); }
  static std::vector<std::string> Names() {
    // The first name is exactly as long as the field: 15 characters, 3 for " & ", and 15 more make
    // 33.
    return {LongPlayerName + " & " + std::string("Jürgen Größeabc"_cp), std::string("Anna & Jürgen"_cp), ""};
  }
};

// Runs each test once for each table type. As a template it sees inherited members only through
// `this->`, hence the spelling in the tests below.
template <class T>
class ScoreFileTest : public ProgramTest {
 protected:
  ScoreTable<T::Capacity>& Table() { return T::Table(program); }

  // Fills one place, counted from 1, in memory; the file changes only when the test saves the
  // table. The score decides whether the name takes part in scrambling, since an entry with 0
  // points is left plain.
  void PutName(int place, std::string_view name, int32_t score) {
    auto& entry = Table()[place];
    // Resets the whole entry first, so codes and characters of the placeholder or of an earlier
    // name cannot reach the file with the new one.
    entry = {};
    entry.Name.Assign(name);
    entry.Score = score;
    entry.Level = static_cast<uint16_t>(place);
    entry.Speed = 50;
  }
};

using Tables = ::testing::Types<PlayerTable, TeamTable>;
TYPED_TEST_SUITE(ScoreFileTest, Tables);

TYPED_TEST(ScoreFileTest, CreateWritesTenPlaceholdersThatBothPassesLeaveAlone) {
  const Layout layout = TypeParam::Format();
  // Leaves an old file of a size that is no multiple of a record, filled with a byte no
  // placeholder has. The comparison after Create then fails if any old byte survives.
  WriteBytes(layout.File, Bytes(3 * layout.RecordSize + 5, 0xAB));
  TypeParam::Create(this->program);
  EXPECT_EQ(ReadBytes(layout.File), PlaceholderRecords(layout, 10));
  for (int place = 1; place <= 10; ++place) {
    EXPECT_EQ(this->Table()[place].Name.Text(), layout.Placeholder) << place;
    EXPECT_EQ(this->Table()[place].Score, 0) << place;
  }
  // ScrambleNames and UnscrambleNames handle both tables in one call, so both files have to exist
  // whichever table the test is about. Creating the tested one again writes the same bytes.
  PlayerTable::Create(this->program);
  TeamTable::Create(this->program);
  ScrambleNames(this->program.scores, this->program.sessions, LoneWait());
  EXPECT_EQ(ReadBytes(layout.File), PlaceholderRecords(layout, 10));
  UnscrambleNames(this->program.scores, this->program.sessions, LoneWait());
  EXPECT_EQ(ReadBytes(layout.File), PlaceholderRecords(layout, 10));
}

TYPED_TEST(ScoreFileTest, FieldsLieAtTheirOffsetsLittleEndianBothWays) {
  const Layout layout = TypeParam::Format();
  TypeParam::Create(this->program);
  // Place 3 is the third record and starts at 2 * RecordSize in the file. With a place in the
  // middle, an error of one record in either direction shows.
  auto& entry = this->Table()[3];
  entry.Name.Chars.fill('x');  // left over from a longer name: not written
  entry.Name.Assign("Abc");
  const int capacity = static_cast<int>(layout.Capacity);
  // Gives each word a value of its own, so swapped or shifted words are noticed: word 1 holds
  // -14100, word 15 holds -1500, and in the team table word 17 is the first positive one with 300.
  for (int j = 1; j <= capacity; ++j) entry.NameCodes[j] = static_cast<int16_t>(900 * j - 15000);
  entry.NameLength = -2;
  entry.Score = -123456789;
  // Above 32767, so it survives the round trip only if the level is treated as unsigned; the
  // negative length, score and speed test the signed fields.
  entry.Level = 65000;
  entry.Speed = -7;
  TypeParam::Save(this->program);

  Bytes expected = PlaceholderRecords(layout, 10);
  const size_t at = 2 * layout.RecordSize;
  // Clears the length byte and the whole name field, dashes included. What follows "Abc" must then
  // be zeros in the file, neither the placeholder's dashes nor the 'x' characters left in memory.
  std::fill_n(expected.begin() + at, layout.Capacity + 1, 0);
  expected[at] = 3;
  expected[at + 1] = 'A';
  expected[at + 2] = 'b';
  expected[at + 3] = 'c';
  for (int j = 1; j <= capacity; ++j)
    PutLittleEndian(expected, at + layout.CodesBase + 2 * j, static_cast<uint32_t>(900 * j - 15000), 2);
  // The words -2 and -7 are written here as their two's complement, 0xFFFE and 0xFFF9.
  PutLittleEndian(expected, at + layout.NameLengthAt, 0xFFFE, 2);
  PutLittleEndian(expected, at + layout.ScoreAt, static_cast<uint32_t>(-123456789), 4);
  PutLittleEndian(expected, at + layout.LevelAt, 65000, 2);
  PutLittleEndian(expected, at + layout.SpeedAt, 0xFFF9, 2);
  EXPECT_EQ(ReadBytes(layout.File), expected);

  // Empties the table in memory, so the values checked below can only have come from the file.
  this->Table() = {};
  TypeParam::Load(this->program);
  const auto& loaded = this->Table()[3];
  EXPECT_EQ(loaded.Name.Text(), "Abc");
  for (int j = 1; j <= capacity; ++j) EXPECT_EQ(loaded.NameCodes[j], 900 * j - 15000) << j;
  EXPECT_EQ(loaded.NameLength, -2);
  EXPECT_EQ(loaded.Score, -123456789);
  EXPECT_EQ(loaded.Level, 65000);
  EXPECT_EQ(loaded.Speed, -7);
  // The neighbour still loads as a placeholder, which shows that reading place 3 used up exactly
  // one record.
  EXPECT_EQ(this->Table()[4].Name.Text(), layout.Placeholder);
}

TYPED_TEST(ScoreFileTest, AFileLongerThanTenRecordsLoadsTheFirstTenAndIsSavedWithTen) {
  const Layout layout = TypeParam::Format();
  Bytes file = PlaceholderRecords(layout, 11);
  // Record r gets 1100 - 100 * r points. Place p is record p - 1, so the check below expects 1200
  // - 100 * p: 1100 for place 1 and 200 for place 10. The eleventh record, with 100, must not turn
  // up.
  for (int r = 0; r < 11; ++r) PutLittleEndian(file, r * layout.RecordSize + layout.ScoreAt, 1100 - 100 * r, 4);
  // Three bytes more, so that the surplus does not even end on a record boundary.
  file.insert(file.end(), {1, 2, 3});
  WriteBytes(layout.File, file);
  TypeParam::Load(this->program);
  for (int place = 1; place <= 10; ++place) EXPECT_EQ(this->Table()[place].Score, 1200 - 100 * place) << place;
  TypeParam::Save(this->program);
  // Saving must shorten the file as well: the eleventh record and the three odd bytes are gone,
  // and the first ten records are unchanged.
  EXPECT_EQ(ReadBytes(layout.File), Bytes(file.begin(), file.begin() + 10 * layout.RecordSize));
}

TYPED_TEST(ScoreFileTest, MissingShortOrUnwritableFilesAreRuntimeErrors) {
  const Layout layout = TypeParam::Format();
  struct Case {
    const char* Name;
    // Puts the file into the state to be tested. It is a std::function because most of these
    // lambdas capture the layout, which a plain function pointer like Action could not hold.
    std::function<void()> Prepare;
    void (*Action)(Program&);
    int Code;
    std::string Message;
  };
  const std::string at = std::string(" at ") + layout.Segment;
  // The number after the colon goes with the step that fails: 0001 for a missing file, 0003 for
  // one that ends too early, 0002 for one that cannot be written. Running out of data gives code
  // 100 whether the file is empty, lacks a record or lacks one byte.
  const Case cases[] = {
      {"missing", [] {}, TypeParam::Load, 2, "Runtime error 002" + at + ":0001.\n"},
      {"empty", [&] { WriteBytes(layout.File, {}); }, TypeParam::Load, 100, "Runtime error 100" + at + ":0003.\n"},
      {"nine records", [&] { WriteBytes(layout.File, PlaceholderRecords(layout, 9)); }, TypeParam::Load, 100,
       "Runtime error 100" + at + ":0003.\n"},
      {"one byte short",
       [&] {
         Bytes bytes = PlaceholderRecords(layout, 10);
         // Nine records are complete and the tenth lacks the high byte of its speed, so a partly
         // read last record must be an error too.
         bytes.pop_back();
         WriteBytes(layout.File, bytes);
       },
       TypeParam::Load, 100, "Runtime error 100" + at + ":0003.\n"},
      {"directory in its place", [&] { fs::create_directory(layout.File); }, TypeParam::Save, 5,
       "Runtime error 005" + at + ":0002.\n"},
      {"directory in its place at start-up", [&] { fs::create_directory(layout.File); }, TypeParam::Create, 5,
       "Runtime error 005" + at + ":0002.\n"},
  };
  for (const Case& c : cases) {
    // Made anew for each case, because the cases leave things behind under the same file name. A
    // file from "one byte short", for example, would keep create_directory from putting a
    // directory in its place.
    ScopedTempDir caseDir;
    c.Prepare();
    auto exit = ExitOf([&] { c.Action(this->program); });
    // Stops the test if the action returned normally, since the next lines read the exit's code
    // and message.
    ASSERT_TRUE(exit) << c.Name;
    EXPECT_EQ(exit->Code, c.Code) << c.Name;
    EXPECT_EQ(exit->Message, c.Message) << c.Name;
  }
}

TYPED_TEST(ScoreFileTest, AWriteProtectedFileIsARuntimeErrorAndStaysAsItWas) {
  // The superuser may write to a file of mode 0444, so the save would succeed and the test would
  // fail without a fault in the program.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes through file permissions";
  const Layout layout = TypeParam::Format();
  TypeParam::Create(this->program);
  ::chmod(layout.File, 0444);
  // Changes the table in memory, so it differs from the file. If the failed save had written or
  // emptied anything, the last comparison would show it.
  this->PutName(1, "Neu", 500);
  auto exit = ExitOf([&] { TypeParam::Save(this->program); });
  ASSERT_TRUE(exit);
  EXPECT_EQ(exit->Message, std::string("Runtime error 005 at ") + layout.Segment + ":0002.\n");
  EXPECT_EQ(ReadBytes(layout.File), PlaceholderRecords(layout, 10));
}

// Exit, start, exit: the names come back byte for byte, and the second exit writes what the first did.
TYPED_TEST(ScoreFileTest, ScrambledNamesRebuildExactly) {
  const Layout layout = TypeParam::Format();
  const std::vector<std::string> names = TypeParam::Names();
  PlayerTable::Create(this->program);
  TeamTable::Create(this->program);
  // Every name gets points, the empty one too, because places without points are left out of
  // scrambling. The places after these keep their placeholders.
  for (size_t i = 0; i < names.size(); ++i) this->PutName(int(i) + 1, names[i], 1000 - int(i));
  TypeParam::Save(this->program);

  ScrambleNames(this->program.scores, this->program.sessions, LoneWait());
  const Bytes scrambled = ReadBytes(layout.File);
  for (size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(Utf8FromCp437(names[i]));
    const size_t at = i * layout.RecordSize;
    // The length byte keeps its value and only the characters turn into spaces, so a scrambled
    // name still shows how long it is. NameLength repeats the length as a word.
    EXPECT_EQ(scrambled[at], names[i].size());
    EXPECT_EQ(Bytes(scrambled.begin() + at + 1, scrambled.begin() + at + 1 + names[i].size()),
              Bytes(names[i].size(), ' '));
    EXPECT_EQ(GetLittleEndian(scrambled, at + layout.NameLengthAt, 2), names[i].size());
    for (size_t j = 1; j <= names[i].size(); ++j) {
      // The word is read without a sign and cast back, as the program stores signed words. The
      // code of a character is its unsigned value times ScrambleFactor, so 'A' gives 65 *
      // ScrambleFactor. Without the cast to unsigned char, characters above 127 could count as
      // negative.
      auto code = static_cast<int16_t>(GetLittleEndian(scrambled, at + layout.CodesBase + 2 * j, 2));
      EXPECT_EQ(code, static_cast<unsigned char>(names[i][j - 1]) * ScrambleFactor) << j;
    }
  }
  const Bytes placeholders = PlaceholderRecords(layout, 10);
  const size_t named = names.size() * layout.RecordSize;
  EXPECT_EQ(Bytes(scrambled.begin() + named, scrambled.end()), Bytes(placeholders.begin() + named, placeholders.end()));
  EXPECT_EQ(TypeParam::Working(this->program).Name.Text(), layout.Placeholder);  // the last place it processed

  // Drops the names held in memory, so UnscrambleNames has to rebuild them from the file.
  this->Table() = {};
  UnscrambleNames(this->program.scores, this->program.sessions, LoneWait());
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(this->Table()[i + 1].Name.Length, names[i].size());
    EXPECT_EQ(this->Table()[i + 1].Name.Text(), names[i]) << Utf8FromCp437(names[i]);
  }
  // Looks at the file separately: the rebuilt names must have been saved too, not just put into
  // the table in memory.
  TypeParam::Table(this->program) = {};
  TypeParam::Load(this->program);
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(this->Table()[i + 1].Name.Text(), names[i]) << "in the file";

  // The file now holds names that were scrambled and rebuilt once. Scrambling them must give the
  // first result again, or the file would drift with each run.
  ScrambleNames(this->program.scores, this->program.sessions, LoneWait());
  EXPECT_EQ(ReadBytes(layout.File), scrambled);
}

// The placeholder name and a place without points are never scrambled, whatever their codes hold.
TYPED_TEST(ScoreFileTest, PlaceholderNamesAndEntriesWithoutPointsStayPlain) {
  const Layout layout = TypeParam::Format();
  PlayerTable::Create(this->program);
  TeamTable::Create(this->program);
  this->PutName(1, layout.Placeholder, 700);  // a player who chose the placeholder as a name
  this->PutName(2, "Edited", 0);
  for (int place : {1, 2}) {
    // Gives the entries codes that would rebuild to "ZZZ". If unscrambling touched either of them,
    // the name would change and the comparison with the saved bytes would fail.
    this->Table()[place].NameLength = 3;
    this->Table()[place].NameCodes.fill(static_cast<int16_t>('Z' * ScrambleFactor));
  }
  TypeParam::Save(this->program);
  const Bytes plain = ReadBytes(layout.File);
  ScrambleNames(this->program.scores, this->program.sessions, LoneWait());
  EXPECT_EQ(ReadBytes(layout.File), plain);
  UnscrambleNames(this->program.scores, this->program.sessions, LoneWait());
  EXPECT_EQ(ReadBytes(layout.File), plain);
}

class NameScramblingTest : public ProgramTest {
 protected:
  // Both files have to be there before a test scrambles anything, since loading a missing table
  // ends the program with runtime error 002.
  void SetUp() override {
    CreateHighScores(program.scores);
    CreateTeamScores(program.scores);
  }
};

TEST_F(NameScramblingTest, AFourLetterNameLeavesFourSpacesAndItsCodes) {
  program.scores.HighScores[1].Name.Assign("Otto");
  program.scores.HighScores[1].Score = 120;
  SaveHighScores(program.scores);
  ScrambleNames(program.scores, program.sessions, LoneWait());
  const Bytes file = ReadBytes("records.dat");
  // Covers the length byte and the 15 characters. Only the four letters become spaces; the unused
  // eleven bytes stay 0, so the pass goes by the length of the name and not by its capacity.
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 16), (Bytes{4, ' ', ' ', ' ', ' ', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  const int codes[] = {'O', 't', 't', 'o'};
  for (int j = 1; j <= 4; ++j)
    EXPECT_EQ(int16_t(GetLittleEndian(file, 14 + 2 * j, 2)), codes[j - 1] * ScrambleFactor) << j;
  EXPECT_EQ(GetLittleEndian(file, 46, 2), 4u);
}

// The program's share of each table is held from the start to leaving, and a second copy that joins
// meanwhile is not alone, nor is the first when it leaves before the second.
TEST_F(NameScramblingTest, TheSessionLocksSayWhetherTheyAreHeld) {
  EXPECT_FALSE(program.sessions.HighScores.Held());
  UnscrambleNames(program.scores, program.sessions, LoneWait());
  EXPECT_TRUE(program.sessions.HighScores.Held());
  EXPECT_TRUE(program.sessions.TeamScores.Held());
  // A second pair of tables and sessions in the same process plays the other running copy. Both
  // sessions report their locks as held at the same time, so a share does not shut out another
  // share.
  ScoreTables second;
  TableSessions secondSessions;
  UnscrambleNames(second, secondSessions, LoneWait());
  EXPECT_TRUE(secondSessions.HighScores.Held());
  program.scores.HighScores[1].Name.Assign("Otto");
  program.scores.HighScores[1].Score = 120;
  // The name has to be in the file before leaving, because ScrambleNames works from the file's
  // contents.
  SaveHighScores(program.scores);
  // Leaving gives up the first copy's share even though the names are not scrambled, as the second
  // copy still holds its own. If the share were kept, the second copy could not find itself alone
  // later.
  ScrambleNames(program.scores, program.sessions, LoneWait());
  EXPECT_FALSE(program.sessions.HighScores.Held());
  EXPECT_FALSE(program.sessions.TeamScores.Held());
  LoadHighScores(second);
  EXPECT_EQ(second.HighScores[1].Name.Text(), "Otto") << "another copy runs: the names stay readable";
  ScrambleNames(second, secondSessions, LoneWait());
  EXPECT_FALSE(secondSessions.HighScores.Held());
  LoadHighScores(second);
  EXPECT_EQ(second.HighScores[1].Name.Text(), "    ") << "the last copy has left";
}

// A copy that could not see another (no lock file could be made beside the table, or the other is an
// earlier version of the program) may leave after it: names it finds scrambled stay as they are,
// where scrambling them again would put the codes of spaces beside them.
TEST_F(NameScramblingTest, NamesScrambledAlreadyAreNotScrambledAgain) {
  program.scores.HighScores[1].Name.Assign("Otto");
  program.scores.HighScores[1].Score = 120;
  program.scores.HighScores[2].Name.Assign("   ");  // a name of spaces scrambles to itself
  program.scores.HighScores[2].Score = 110;
  // A name of spaces looks the same before and after scrambling, so its characters cannot tell
  // which it is. With its codes in place from the start, it rebuilds correctly either way.
  DeriveNameCodes(program.scores.HighScores[2]);  // as every entry gets them on entering the table
  program.scores.TeamScores[1].Name.Assign("Otto & Erna");
  program.scores.TeamScores[1].Score = 300;
  SaveHighScores(program.scores);
  SaveTeamScores(program.scores);
  ScrambleNames(program.scores, program.sessions, LoneWait());
  const Bytes scrambled = ReadBytes("records.dat"), teamScrambled = ReadBytes("records2.dat");
  // Empty tables and fresh sessions stand for the copy that leaves later. It loads nothing itself,
  // so what it does depends on the files alone.
  ScoreTables other;
  TableSessions sessions;
  ScrambleNames(other, sessions, LoneWait());
  EXPECT_EQ(ReadBytes("records.dat"), scrambled);
  EXPECT_EQ(ReadBytes("records2.dat"), teamScrambled);
  // Equal bytes do not prove that the codes were good, so the names are also rebuilt after the
  // second pass.
  UnscrambleNames(program.scores, program.sessions, LoneWait());
  EXPECT_EQ(program.scores.HighScores[1].Name.Text(), "Otto");
  EXPECT_EQ(program.scores.HighScores[2].Name.Text(), "   ");
  EXPECT_EQ(program.scores.TeamScores[1].Name.Text(), "Otto & Erna");
}

// Damaged words in a file rebuild to something bounded and never read past the name's capacity.
TEST_F(NameScramblingTest, DamagedCodesAndLengthsRebuildWithinTheCapacity) {
  struct Case {
    const char* Name;
    int16_t NameLength;
    // Words past the list hold 'q' codes, so a rebuild that takes more words than it should shows
    // up as extra letters.
    std::vector<int16_t> Codes;  // words 1, 2, ...; the rest hold 'q' codes
    std::string Rebuilt;
  };
  const int16_t a = 'A' * ScrambleFactor;
  // Rebuilding divides by ScrambleFactor, rounds to the nearer character and keeps the result
  // within 0 to 255. So 32767 gives 0xFF, -500 gives 0, and one step less than half a factor above
  // 'B' is still 'B'. NameLength is kept within 0 to 15: 40 yields 'A' and fourteen 'q', -3 an
  // empty name.
  const Case cases[] = {
      {"length above the capacity", 40, {a}, "A" + std::string(14, 'q')},
      {"negative length", -3, {a}, ""},
      {"zero length", 0, {a}, ""},
      {"codes beyond the character range", 3, {32767, -500, 'B' * ScrambleFactor + ScrambleFactor / 2 - 1},
       std::string("\xFF\x00" "B", 3)},
      {"codes between two characters round to the nearer", 2, {a + ScrambleFactor / 2 + 1, a - 1}, "BA"},
  };
  for (const Case& c : cases) {
    Bytes file = PlaceholderRecords(PlayerTable::Format(), 10);
    // It also keeps the record from counting as a placeholder: 15 characters take in the zero byte
    // after the 14 dashes, so the name is no longer the one that unscrambling leaves alone.
    file[0] = 200;  // a length byte beyond the capacity counts as 15
    // Five points at the score's offset 48; with 0 points the entry would be passed over and its
    // codes never used.
    PutLittleEndian(file, 48, 5, 4);
    for (size_t j = 1; j <= 15; ++j) {
      int16_t code = j <= c.Codes.size() ? c.Codes[j - 1] : int16_t('q' * ScrambleFactor);
      PutLittleEndian(file, 14 + 2 * j, static_cast<uint16_t>(code), 2);
    }
    PutLittleEndian(file, 46, static_cast<uint16_t>(c.NameLength), 2);
    WriteBytes("records.dat", file);
    UnscrambleNames(program.scores, program.sessions, LoneWait());
    EXPECT_EQ(program.scores.HighScores[1].Name.Text(), c.Rebuilt) << c.Name;
  }
}

TEST_F(NameScramblingTest, ALengthByteBeyondTheCapacityScramblesFifteenCharacters) {
  Bytes file = PlaceholderRecords(PlayerTable::Format(), 10);
  // The stored byte stays 200 after scrambling, while the NameLength word gets the 15 characters
  // that were really handled. Rebuilding goes by that word.
  file[0] = 200;
  for (size_t i = 1; i <= 15; ++i) file[i] = 'x';
  PutLittleEndian(file, 48, 5, 4);
  WriteBytes("records.dat", file);
  ScrambleNames(program.scores, program.sessions, LoneWait());
  const Bytes scrambled = ReadBytes("records.dat");
  EXPECT_EQ(scrambled[0], 200);
  EXPECT_EQ(Bytes(scrambled.begin() + 1, scrambled.begin() + 16), Bytes(15, ' '));
  EXPECT_EQ(GetLittleEndian(scrambled, 46, 2), 15u);
  UnscrambleNames(program.scores, program.sessions, LoneWait());
  EXPECT_EQ(program.scores.HighScores[1].Name.Text(), std::string(15, 'x'));
}

}  // namespace
}  // namespace zz::test
