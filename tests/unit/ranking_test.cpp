// The end of a game: scaling by speed, the place a result takes, and which files each sequence writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "storage/high_score_files.h"
#include "storage/ranking.h"
#include "support/lone_wait.h"
#include "support/program_fixture.h"

namespace zz::test {
namespace {

namespace fs = std::filesystem;

// Builds a result for either table, with the capacity choosing the record type. The default speed
// of 50 leaves a score unchanged by scaling, so tests that omit it can compare raw points.
// NameCodes and NameLength are not set here; tests that depend on them fill them in themselves.
template <size_t Capacity>
ScoreEntry<Capacity> Entry(std::string_view name, int32_t score, uint16_t level = 3, int16_t speed = 50) {
  ScoreEntry<Capacity> entry;
  entry.Name.Assign(name);
  entry.Score = score;
  entry.Level = level;
  entry.Speed = speed;
  return entry;
}

// Tables count places from 1, while the returned vector starts at 0, so place 1 becomes element 0
// and the result can be compared with a plain list.
template <size_t Capacity>
std::vector<int32_t> ScoresOf(const ScoreTable<Capacity>& table) {
  std::vector<int32_t> scores;
  for (int place = 1; place <= TablePlaces; ++place) scores.push_back(table[place].Score);
  return scores;
}

// The iterator skips the "." and ".." entries, so an empty directory gives 0.
size_t FilesInDirectory() { return std::distance(fs::directory_iterator("."), fs::directory_iterator()); }

class ScalingTest : public ProgramTest {};

TEST_F(ScalingTest, SpeedFiftyCountsFullAndHalvesRoundAwayFromZero) {
  struct Case {
    int32_t Raw;
    int16_t Speed;
    int32_t Scaled;
  };
  // For 100 raw points the expected values drop by 6 per speed step from 1 to 9, by 5 from 10 to
  // 19, then by 4, 3 and 2 per step in the next three bands, and by 1 from 50 on. Both ends of
  // each band are listed because the value jumps between bands, as from 346 to 300. At speed 100
  // the factor is one half: 1 gives 0.5 and rounds to 1, 3 gives 1.5 and rounds to 2, -1 rounds to
  // -1. The last row would reach 7.88 billion and stops at the largest int32_t.
  const Case cases[] = {
      {100, 1, 394},  {100, 9, 346},  {100, 10, 300}, {100, 19, 255}, {100, 20, 220},  {100, 29, 184},
      {100, 30, 160}, {100, 39, 133}, {100, 40, 120}, {100, 49, 102}, {100, 50, 100},  {100, 51, 99},
      {100, 100, 50}, {1, 100, 1},    {3, 100, 2},    {-1, 100, -1},  {0, 1, 0},       {777, 50, 777},
      {100, 0, 394},  {100, 101, 50},  // outside 1..100 counts as the nearest end
      {2'000'000'000, 1, std::numeric_limits<int32_t>::max()},
  };
  for (const Case& c : cases) {
    program.scores.Player1Entry = Entry<PlayerNameCapacity>("A", c.Raw, 1, c.Speed);
    program.scores.TeamEntry = Entry<TeamNameCapacity>("A & B", c.Raw, 1, c.Speed);
    // Player 2 stays at the neutral speed, so a team score scaled by this record would show up as
    // unscaled.
    program.scores.Player2Entry.Speed = 50;
    ScaleScore(program.scores);
    EXPECT_EQ(program.scores.Player1Entry.Score, c.Scaled) << c.Raw << " at speed " << c.Speed;
    program.scores.Player1Entry.Speed = 50;  // the team's own speed counts, not player 1's
    ScaleTeamScore(program.scores);
    EXPECT_EQ(program.scores.TeamEntry.Score, c.Scaled) << "team: " << c.Raw << " at speed " << c.Speed;
  }
}

class InsertionTest : public ProgramTest {
 protected:
  // Fills the table with P1 at 1000 points down to P10 at 100. The framework calls this before
  // each test, and the loop over cases calls it again to undo the previous insertion.
  void SetUp() override {
    for (int place = 1; place <= TablePlaces; ++place)
      program.scores.HighScores[place] = Entry<PlayerNameCapacity>("P" + std::to_string(place), 1100 - 100 * place);
  }
};

// A tie goes to the earlier holder. 800 meets P3 with the same score and lands at place 4, P4 to
// P9 move down one, and P10 drops out. 100 only ties with place 10, so no place is left for it.
TEST_F(InsertionTest, AResultLandsBelowTheLowestPlaceWithAsManyPoints) {
  struct Case {
    int32_t Score;
    int Place;  // 0: not entered
    std::vector<int32_t> Table;
  };
  const Case cases[] = {
      {800, 4, {1000, 900, 800, 800, 700, 600, 500, 400, 300, 200}},
      {1001, 1, {1001, 1000, 900, 800, 700, 600, 500, 400, 300, 200}},
      {1000, 2, {1000, 1000, 900, 800, 700, 600, 500, 400, 300, 200}},
      {101, 10, {1000, 900, 800, 700, 600, 500, 400, 300, 200, 101}},
      {100, 0, {1000, 900, 800, 700, 600, 500, 400, 300, 200, 100}},
      {50, 0, {1000, 900, 800, 700, 600, 500, 400, 300, 200, 100}},
  };
  for (const Case& c : cases) {
    SetUp();
    // This has to be a copy, since the insertion shifts the entries of the live table.
    const auto before = program.scores.HighScores;
    program.scores.Player1Entry = Entry<PlayerNameCapacity>("Neu", c.Score, 12, 33);
    InsertHighScore(program.scores);
    const auto& table = program.scores.HighScores;
    EXPECT_EQ(ScoresOf(table), c.Table) << c.Score;
    if (c.Place == 0) continue;
    EXPECT_EQ(table[c.Place].Name.Text(), "Neu") << c.Score;
    EXPECT_EQ(table[c.Place].Level, 12) << c.Score;
    EXPECT_EQ(table[c.Place].Speed, 33) << c.Score;
    for (int place = 1; place < c.Place; ++place) EXPECT_EQ(table[place].Name.Text(), before[place].Name.Text());
    // Below the new entry each place must hold the name that stood one higher before. For place 10
    // the loop does not run.
    for (int place = c.Place + 1; place <= TablePlaces; ++place)
      EXPECT_EQ(table[place].Name.Text(), before[place - 1].Name.Text()) << c.Score << " place " << place;
  }
}

// Both 0 and -10 are higher than -50, so comparing scores alone would let them in. Insertion must
// also demand a score above zero.
TEST_F(InsertionTest, NothingOrLessNeverRanksEvenBelowADamagedNegativePlace) {
  program.scores.HighScores[10].Score = -50;
  for (int32_t score : {0, -10}) {
    program.scores.Player1Entry = Entry<PlayerNameCapacity>("Neu", score);
    InsertHighScore(program.scores);
    EXPECT_EQ(program.scores.HighScores[10].Score, -50) << score;
  }
}

TEST_F(InsertionTest, AnEnteredRecordGetsCodesThatMatchItsName) {
  HighScoreEntry& entry = program.scores.Player1Entry;
  // 950 falls between 1000 and 900, so the record is expected at place 2.
  entry = Entry<PlayerNameCapacity>("Jürgen"_cp, 950);
  entry.NameCodes.fill(static_cast<int16_t>('Z' * ScrambleFactor));  // whatever the record held before
  // The stale length and the codes above must both be replaced from Name on insertion; otherwise a
  // later rebuild from the codes would give a wrong name.
  entry.NameLength = 2;
  InsertHighScore(program.scores);
  const HighScoreEntry& entered = program.scores.HighScores[2];
  // The ü is one byte in code page 437 but two in UTF-8, so the length is 6 and not 7.
  EXPECT_EQ(entered.NameLength, 6);
  const std::string name(Cp437FromUtf8("Jürgen"));
  // Codes count from 1 and the string from 0. The cast keeps ü at 129; as a signed char it would
  // be negative and give a different code.
  for (int j = 1; j <= 6; ++j) EXPECT_EQ(entered.NameCodes[j], uint8_t(name[j - 1]) * ScrambleFactor) << j;
}

class TeamInsertionTest : public ProgramTest {};

// Placeholders in a fresh table hold 0 points, so a single point is enough for place 1. The former
// first placeholder moves to place 2.
TEST_F(TeamInsertionTest, TheFirstResultInAFreshTableTakesPlaceOne) {
  CreateTeamScores(program.scores);
  program.scores.TeamEntry = Entry<TeamNameCapacity>("Anna & Bert", 1);
  InsertTeamScore(program.scores);
  EXPECT_EQ(program.scores.TeamScores[1].Name.Text(), "Anna & Bert");
  EXPECT_EQ(program.scores.TeamScores[1].NameLength, 11);
  EXPECT_EQ(program.scores.TeamScores[2].Name.Text(), TeamPlaceholderName);
  EXPECT_EQ(program.scores.TeamScores[10].Name.Text(), TeamPlaceholderName);
}

class RecordResultTest : public ProgramTest {
 protected:
  // The recording sequences load the tables from disk and stop the program if a file is absent, so
  // tests that score points call this first.
  void CreateFiles() {
    CreateHighScores(program.scores);
    CreateTeamScores(program.scores);
  }
  // What the next start would read from the files.
  void Reload() {
    // Both tables are cleared first, so that what the tests then see can come from the files alone
    // and not from memory.
    program.scores.HighScores = {};
    program.scores.TeamScores = {};
    LoadHighScores(program.scores);
    LoadTeamScores(program.scores);
  }
};

TEST_F(RecordResultTest, AOnePlayerResultIsScaledRankedAndSaved) {
  CreateFiles();
  // Speed 10 triples the score: 100 raw points become 300, both in Player1Entry and in the saved
  // table.
  program.scores.Player1Entry = Entry<PlayerNameCapacity>("Otto", 100, 5, 10);
  RecordSingleResult(program.scores, LoneWait());
  EXPECT_EQ(program.scores.Player1Entry.Score, 300);
  Reload();
  EXPECT_EQ(program.scores.HighScores[1].Name.Text(), "Otto");
  EXPECT_EQ(program.scores.HighScores[1].Score, 300);
  EXPECT_EQ(program.scores.HighScores[1].Level, 5);
  EXPECT_EQ(program.scores.HighScores[2].Name.Text(), PlayerPlaceholderName);
}

TEST_F(RecordResultTest, AResultThatReachesNoPlaceStillRewritesTheFile) {
  CreateFiles();
  for (int place = 1; place <= TablePlaces; ++place) program.scores.HighScores[place].Score = 5000;
  // The table of 5000s must be on disk before the sequence runs, since the file is also read back
  // here to be lengthened.
  SaveHighScores(program.scores);
  std::vector<unsigned char> longer = ReadBytes("records.dat");
  longer.resize(longer.size() + HighScoreRecordSize, 0);  // an eleventh record, dropped by a rewrite
  WriteBytes("records.dat", longer);
  program.scores.Player1Entry = Entry<PlayerNameCapacity>("Otto", 100);
  RecordSingleResult(program.scores, LoneWait());
  // The surplus record serves as a marker: a size of ten records proves that the file was written
  // anew, although 100 points changed nothing in the table.
  EXPECT_EQ(ReadBytes("records.dat").size(), 10 * HighScoreRecordSize);
  EXPECT_EQ(ScoresOf(program.scores.HighScores), std::vector<int32_t>(10, 5000));
}

// With no files present any load would stop the program, so an empty directory afterwards shows that
// nothing was opened.
TEST_F(RecordResultTest, NoPointsTouchNoFile) {
  for (int32_t score : {0, -40}) {
    program.scores.Player1Entry = Entry<PlayerNameCapacity>("Otto", score);
    program.scores.Player2Entry = Entry<PlayerNameCapacity>("Anna", 0);
    RecordSingleResult(program.scores, LoneWait());
    RecordTwoPlayerResults(program.scores, LoneWait());
    EXPECT_EQ(FilesInDirectory(), 0u) << score;
    // In the round with -40 this also shows that player 2's record, which holds 0, was not copied
    // over player 1's.
    EXPECT_EQ(program.scores.Player1Entry.Score, score);
  }
}

TEST_F(RecordResultTest, TwoPlayersGetATeamEntryFromTheirRawSumAndOneEntryEachForPoints) {
  struct Case {
    int32_t First, Second;
    int32_t Team;
    std::vector<std::string> Players;  // the single-player places 1, 2, ... afterwards
    std::vector<int32_t> PlayerScores;
  };
  // At speed 40 a score counts 120 percent. In the first row the team gets 300 + 200 = 500 raw
  // points, scaled to 600, and the players get 360 and 240. A player with 0 points gets no entry
  // of their own but still appears in the team name.
  const Case cases[] = {
      {300, 200, 600, {"Anna", "Bert"}, {360, 240}},
      {300, 0, 360, {"Anna"}, {360}},
      {0, 200, 240, {"Bert"}, {240}},
      {200, 300, 600, {"Bert", "Anna"}, {360, 240}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.First) + " and " + std::to_string(c.Second));
    // A new directory for each case keeps the files of the previous one out of the result.
    ScopedTempDir caseDir;
    CreateFiles();
    program.scores.Player1Entry = Entry<PlayerNameCapacity>("Anna", c.First, 7, 40);
    program.scores.Player2Entry = Entry<PlayerNameCapacity>("Bert", c.Second, 9, 40);
    RecordTwoPlayerResults(program.scores, LoneWait());
    Reload();
    const TeamScoreEntry& team = program.scores.TeamScores[1];
    EXPECT_EQ(team.Name.Text(), "Anna & Bert");
    EXPECT_EQ(team.Score, c.Team);
    // The team takes its level from player 1, who has 7, and not from player 2, who has 9.
    EXPECT_EQ(team.Level, 7);
    EXPECT_EQ(team.Speed, 40);
    EXPECT_EQ(program.scores.TeamScores[2].Score, 0);
    for (size_t i = 0; i < c.Players.size(); ++i) {
      EXPECT_EQ(program.scores.HighScores[i + 1].Name.Text(), c.Players[i]);
      EXPECT_EQ(program.scores.HighScores[i + 1].Score, c.PlayerScores[i]);
    }
    // The place after the last expected player must still be a placeholder, which catches an entry
    // made for a player without points.
    EXPECT_EQ(program.scores.HighScores[c.Players.size() + 1].Name.Text(), PlayerPlaceholderName);
  }
}

// Player 2's result goes through Player1Entry, where it is scaled and ranked. Code that runs
// afterwards can no longer find player 1's result there, and Player2Entry still holds the raw 200.
TEST_F(RecordResultTest, AfterTwoPlayersPlayerOneHoldsTheSecondPlayersScaledRecord) {
  CreateFiles();
  program.scores.Player1Entry = Entry<PlayerNameCapacity>("Anna", 300, 7, 40);
  program.scores.Player2Entry = Entry<PlayerNameCapacity>("Bert", 200, 9, 40);
  RecordTwoPlayerResults(program.scores, LoneWait());
  EXPECT_EQ(program.scores.Player1Entry.Name.Text(), "Bert");
  EXPECT_EQ(program.scores.Player1Entry.Score, 240);
  EXPECT_EQ(program.scores.Player1Entry.Level, 9);
  EXPECT_EQ(program.scores.Player2Entry.Score, 200);
}

TEST_F(RecordResultTest, TwoFullLengthNamesMakeAFullLengthTeamName) {
  CreateFiles();
  // The names are converted before use because lengths count bytes. Each has 15 in code page 437,
  // and with the three of " & " the team name reaches 33; in UTF-8 they would be longer.
  const std::string first = Cp437FromUtf8("Maximilian Groß");
  const std::string second = Cp437FromUtf8("Jürgen Östermei");
  program.scores.Player1Entry = Entry<PlayerNameCapacity>(first, 10, 1, 50);
  program.scores.Player2Entry = Entry<PlayerNameCapacity>(second, 10, 1, 50);
  RecordTwoPlayerResults(program.scores, LoneWait());
  Reload();
  EXPECT_EQ(program.scores.TeamScores[1].Name.Text(), first + " & " + second);
  EXPECT_EQ(program.scores.TeamScores[1].Name.Length, 33);
}

// A run that ends without the exit pass: the next start rebuilds the new names from their own codes.
TEST_F(RecordResultTest, NamesEnteredDuringARunSurviveAStartWithoutAnExitPass) {
  CreateFiles();
  // Old codes and full lengths stand in all three records, while only the names are set below. If
  // recording kept the old codes, the rebuilt names would be question marks.
  for (HighScoreEntry* entry : {&program.scores.Player1Entry, &program.scores.Player2Entry}) {
    entry->NameCodes.fill(static_cast<int16_t>('?' * ScrambleFactor));
    entry->NameLength = 15;
  }
  program.scores.TeamEntry.NameCodes.fill(static_cast<int16_t>('?' * ScrambleFactor));
  program.scores.TeamEntry.NameLength = 33;
  program.scores.Player1Entry.Name.Assign(Cp437FromUtf8("Jürgen"));
  program.scores.Player1Entry.Score = 300;
  program.scores.Player1Entry.Speed = 40;
  program.scores.Player2Entry.Name.Assign(Cp437FromUtf8("Bärbel"));
  program.scores.Player2Entry.Score = 200;
  program.scores.Player2Entry.Speed = 40;
  RecordTwoPlayerResults(program.scores, LoneWait());

  // This is the pass that rebuilds names from their codes. Reload then clears the tables and reads
  // the files, so the names checked are the ones this pass left on disk.
  UnscrambleNames(program.scores, program.sessions, LoneWait());
  Reload();
  EXPECT_EQ(program.scores.TeamScores[1].Name.Text(), Cp437FromUtf8("Jürgen & Bärbel"));
  EXPECT_EQ(program.scores.HighScores[1].Name.Text(), Cp437FromUtf8("Jürgen"));
  EXPECT_EQ(program.scores.HighScores[2].Name.Text(), Cp437FromUtf8("Bärbel"));
}

}  // namespace
}  // namespace zz::test
