// Every save killed at every step: each data file is then the old one or the new one, byte for byte,
// and the next start works. Where no file can be made beside the files (a shared directory), each is
// rewritten in place, and a kill leaves it made of the new content's first records and the old rest.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "platform/record_file.h"
#include "storage/colour_profiles.h"
#include "storage/high_score_files.h"
#include "storage/ranking.h"
#include "support/lone_wait.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace zz::test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

const char* const DataFiles[] = {"records.dat", "records2.dat", "user0.dat", "user1.dat", "user2.dat", "data.ini"};

// The data files as they lie on disk; a missing file has no content.
using Snapshot = std::map<std::string, std::optional<Bytes>>;

Snapshot Take() {
  Snapshot files;
  for (const char* name : DataFiles) files[name] = fs::exists(name) ? std::optional(ReadBytes(name)) : std::nullopt;
  return files;
}

// Back to `files`, and nothing else beside the level files (a killed save leaves its temporary file).
void Restore(const Snapshot& files) {
  for (const auto& entry : fs::directory_iterator("."))
    if (!entry.path().filename().string().starts_with("Level.")) fs::remove(entry.path());
  for (const auto& [name, content] : files)
    if (content) WriteBytes(name, *content);
}

// Tables with names, scrambled as an exit leaves them, and the profile and settings files.
void FilesOfEarlierGames() {
  ScoreTables scores;
  CreateHighScores(scores);
  CreateTeamScores(scores);
  for (int place = 1; place <= 3; ++place) {
    HighScoreEntry& player = scores.HighScores[place];
    player.Name.Assign(std::string("Spieler ") + static_cast<char>('0' + place));
    player.Score = 1000 - place;
    player.Level = 3;
    player.Speed = 50;
    TeamScoreEntry& team = scores.TeamScores[place];
    team.Name.Assign("Anna & Ben " + std::to_string(place));
    team.Score = 2000 - place;
    team.Level = 4;
    team.Speed = 40;
  }
  SaveHighScores(scores);
  SaveTeamScores(scores);
  TableSessions sessions;
  ScrambleNames(scores, sessions, LoneWait());
  ColourState colours;
  for (uint8_t profile = 0; profile < ProfileCount; ++profile) CreateDefaultProfile(colours, profile);
  CreateDefaultSettings(colours);
}

void NoFiles() {}

std::string ChooseProfileInOptions() {
  return RunWithKeys([](HeadlessHost& host) {
    host.WaitMs(MenuShownAfterMs).Type("o").WaitMs(20).Extended(Scan::Down).WaitMs(20).Type("a");
    host.WaitForText("HERZLICH").Type("v");
  });
}

std::string EditProfileInOptions() {
  return RunWithKeys([](HeadlessHost& host) {
    host.WaitMs(MenuShownAfterMs).Type("o").WaitMs(20).Extended(Scan::Down).WaitMs(20).Type("b").WaitMs(20);
    host.Extended(Scan::Down).WaitMs(20).Extended(Scan::Down).WaitMs(20).Key(13, Scan::Enter).WaitMs(20);
    for (int i = 0; i < 4; ++i) host.Extended(Scan::Up).WaitMs(20);
    host.Key(13, Scan::Enter).WaitMs(20).Type("B").WaitMs(20).Type("a");
    host.WaitForText("HERZLICH").Type("v");
  });
}

// A two-player game's end: the team's entry and both players' entries, each a save of its own.
std::string EnterTwoPlayerResults() {
  ScoreTables scores;
  scores.Player1Entry.Name.Assign("Carla");
  scores.Player2Entry.Name.Assign("Dirk");
  for (HighScoreEntry* entry : {&scores.Player1Entry, &scores.Player2Entry}) {
    entry->Level = 5;
    entry->Speed = 30;
  }
  scores.Player1Entry.Score = 1500;
  scores.Player2Entry.Score = 700;
  RecordTwoPlayerResults(scores, LoneWait());
  return "";
}

struct SaveKind {
  const char* Name;
  void (*Before)();
  std::string (*Run)();
  size_t Saves;  // how many saves the run makes
};

void PrintTo(const SaveKind& kind, std::ostream* out) { *out << kind.Name; }

// One step of the run that is not killed: which save it belongs to and what it is.
struct StepSeen {
  size_t Save;
  SaveStep Step;
};

std::vector<Snapshot> SaveStarts;  // the files as each save began, then as the run ended
std::vector<StepSeen> Steps;
size_t KillBefore = 0;

void Watch(SaveStep step, const std::string&) {
  if (step == SaveStep::Open) SaveStarts.push_back(Take());
  Steps.push_back({SaveStarts.size() - 1, step});
}

void KillAtChosenStep(SaveStep, const std::string&) {
  if (KillBefore-- == 0) ::kill(::getpid(), SIGKILL);
}

// Runs `run` in a child; its wait status.
int InChild(std::string (*run)(), SaveStepHook hook) {
  std::fflush(nullptr);
  pid_t child = ::fork();
  if (child == 0) {
    BeforeSaveStep = hook;
    ::_exit(run().empty() ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return status;
}

class SaveCrashTest : public ::testing::TestWithParam<SaveKind> {
 protected:
  ScopedTempDir dir;
  void SetUp() override { CopyLevelFiles(); }
  void TearDown() override {
    BeforeSaveStep = nullptr;
    SaveStarts.clear();
    Steps.clear();
  }
  // One whole run, each step of each save noted, and the files as they stand after it.
  static void WatchTheSteps(const SaveKind& kind) {
    BeforeSaveStep = Watch;
    ASSERT_EQ(kind.Run(), "");
    BeforeSaveStep = nullptr;
    SaveStarts.push_back(Take());
    ASSERT_EQ(SaveStarts.size() - 1, kind.Saves);
  }
  // The run again from the files as they were, killed just before the given step.
  static void RunKilledBefore(size_t step, const SaveKind& kind, const Snapshot& before) {
    Restore(before);
    KillBefore = step;
    int status = InChild(kind.Run, KillAtChosenStep);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
  }
};

TEST_P(SaveCrashTest, EachFileIsOldOrNewAfterAKillAtAnyStepAndTheNextStartWorks) {
  const SaveKind& kind = GetParam();
  kind.Before();
  const Snapshot before = Take();
  ASSERT_NO_FATAL_FAILURE(WatchTheSteps(kind));

  size_t filesChecked = 0;
  for (size_t step = 0; step < Steps.size(); ++step) {
    const StepSeen& seen = Steps[step];
    SCOPED_TRACE("killed before step " + std::to_string(step) + " (save " + std::to_string(seen.Save) + ")");
    ASSERT_NO_FATAL_FAILURE(RunKilledBefore(step, kind, before));
    // Up to the rename the old file stands, from then on the new one.
    size_t done = seen.Save + (seen.Step == SaveStep::FlushDirectory ? 1 : 0);
    Snapshot left = Take();
    for (const char* name : DataFiles) {
      EXPECT_EQ(left[name], SaveStarts[done][name]) << name;
      ++filesChecked;
    }
    int next = InChild(StartAndLeave, nullptr);
    EXPECT_TRUE(WIFEXITED(next) && WEXITSTATUS(next) == 0) << "the next start: status " << next;
    for (const char* name : DataFiles) EXPECT_TRUE(fs::is_regular_file(name)) << name;
  }
  std::printf("%s: %zu saves, %zu steps, %zu kills, %zu files checked\n", kind.Name, SaveStarts.size() - 1,
              Steps.size(), Steps.size(), filesChecked);
}

// Where no temporary file can be made, as in a directory the player may not write.
int NoNewFileHere(const char*) {
  errno = EACCES;
  return -1;
}

// The first records of `fresh` and the rest of `old` (either of them whole among them), cut off at the
// length of `fresh` once the save has gone that far.
bool NewRecordsOverOld(const Bytes& left, const Bytes& old, const Bytes& fresh) {
  size_t prefix = 0;
  while (prefix < left.size() && prefix < fresh.size() && left[prefix] == fresh[prefix]) ++prefix;
  if (prefix == left.size()) return left.size() == fresh.size() || left.size() == old.size();
  return left.size() == old.size() && std::equal(left.begin() + prefix, left.end(), old.begin() + prefix);
}

class InPlaceCrashTest : public SaveCrashTest {
 protected:
  void TearDown() override {
    SaveSystemCalls.MakeTemp = real_.MakeTemp;
    SaveCrashTest::TearDown();
  }
  SaveCalls real_ = SaveSystemCalls;
};

TEST_P(InPlaceCrashTest, EachFileIsReadableAfterAKillAtAnyStepOfARewriteInPlace) {
  const SaveKind& kind = GetParam();
  kind.Before();
  const Snapshot before = Take();
  SaveSystemCalls.MakeTemp = NoNewFileHere;
  ASSERT_NO_FATAL_FAILURE(WatchTheSteps(kind));

  for (size_t step = 0; step < Steps.size(); ++step) {
    const StepSeen& seen = Steps[step];
    SCOPED_TRACE("killed before step " + std::to_string(step) + " (save " + std::to_string(seen.Save) + ")");
    ASSERT_NO_FATAL_FAILURE(RunKilledBefore(step, kind, before));
    Snapshot left = Take();
    for (const char* name : DataFiles) {
      const auto& old = SaveStarts[seen.Save][name];
      const auto& fresh = SaveStarts[seen.Save + 1][name];
      ASSERT_TRUE(left[name] && old && fresh) << name;
      EXPECT_TRUE(NewRecordsOverOld(*left[name], *old, *fresh)) << name;
    }
    SaveSystemCalls.MakeTemp = real_.MakeTemp;
    int next = InChild(StartAndLeave, nullptr);
    SaveSystemCalls.MakeTemp = NoNewFileHere;
    EXPECT_TRUE(WIFEXITED(next) && WEXITSTATUS(next) == 0) << "the next start: status " << next;
  }
}

INSTANTIATE_TEST_SUITE_P(
    EveryKindOfSaveOverFiles, InPlaceCrashTest,
    ::testing::Values(SaveKind{"StartRebuildsAndExitScrambles", FilesOfEarlierGames, StartAndLeave, 2 + 2},
                      SaveKind{"OptionsEditAProfile", FilesOfEarlierGames, EditProfileInOptions, 2 + 2 + 2},
                      SaveKind{"HighScoreEntries", FilesOfEarlierGames, EnterTwoPlayerResults, 3}),
    [](const ::testing::TestParamInfo<SaveKind>& kindInfo) { return std::string(kindInfo.param.Name); });

INSTANTIATE_TEST_SUITE_P(
    EveryKindOfSave, SaveCrashTest,
    ::testing::Values(
        // Six files made; the passes over the tables of placeholders change no byte and write nothing.
        SaveKind{"FirstStartMakesTheFiles", NoFiles, StartAndLeave, 6},
        SaveKind{"StartRebuildsAndExitScrambles", FilesOfEarlierGames, StartAndLeave, 2 + 2},
        SaveKind{"OptionsChooseAProfile", FilesOfEarlierGames, ChooseProfileInOptions, 2 + 1 + 2},
        SaveKind{"OptionsEditAProfile", FilesOfEarlierGames, EditProfileInOptions, 2 + 2 + 2},
        SaveKind{"HighScoreEntries", FilesOfEarlierGames, EnterTwoPlayerResults, 3}),
    [](const ::testing::TestParamInfo<SaveKind>& kindInfo) { return std::string(kindInfo.param.Name); });

}  // namespace
}  // namespace zz::test
