// Several copies of the program on the same high-score tables, each a process of its own: in the same
// directory, or in directories of their own whose tables are links to one shared pair. Whatever the
// order of starts, entries, exits and kills, no entry, name or score is lost, the names are readable
// while any copy runs and scrambled once the last has left.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/record_file.h"
#include "storage/high_score_files.h"
#include "storage/ranking.h"
#include "support/lone_wait.h"
#include "support/named_case.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace zz::test {
namespace {

namespace fs = std::filesystem;

// A copy is told what to do through one pipe and reports through another, one byte each.
enum Command : char { Enter = 'e', EnterAndHoldAtSave = 'h', GoOn = 'g', Leave = 'v' };
enum Report : char { MenuUp = 'u', Entered = 'd', HeldAtSave = 'p' };

constexpr int ReportTimeoutMs = 30'000;  // only a copy that hangs takes this long

int commandIn = -1, reportOut = -1;  // the child's ends

void Tell(int fd, char byte) { ASSERT_EQ(::write(fd, &byte, 1), 1); }

char Await(int fd) {
  char byte = 0;
  return ::read(fd, &byte, 1) == 1 ? byte : char{Leave};
}

// Speed 50, so the scores enter as they are.
void EnterResults(const std::string& copy, int k) {
  ScoreTables scores;
  scores.Player1Entry.Name.Assign(copy + std::to_string(k) + "a");
  scores.Player2Entry.Name.Assign(copy + std::to_string(k) + "b");
  scores.Player1Entry.Score = 100 * k + 1;
  scores.Player2Entry.Score = 100 * k + 2;
  for (HighScoreEntry* entry : {&scores.Player1Entry, &scores.Player2Entry}) {
    entry->Level = 2;
    entry->Speed = 50;
  }
  RecordTwoPlayerResults(scores, LoneWait());
}

bool holdAtSave = false;

void HoldBeforeTheTeamSave(SaveStep step, const std::string& name) {
  if (!holdAtSave || step != SaveStep::Open || name != "records2.dat") return;
  holdAtSave = false;
  Tell(reportOut, HeldAtSave);
  Await(commandIn);
}

// The child: a whole program on the headless host, which from the main menu does what it is told.
[[noreturn]] void RunCopy(const std::string& copy) {
  BeforeSaveStep = HoldBeforeTheTeamSave;
  std::string outcome = RunWithKeys([&](HeadlessHost& host) {
    host.WaitMs(MenuShownAfterMs)
        .Run([&] {
          Tell(reportOut, MenuUp);
          for (char command = Await(commandIn); command != Leave; command = Await(commandIn)) {
            holdAtSave = command == EnterAndHoldAtSave;
            int k = Await(commandIn) - '0';
            EnterResults(copy, k);
            Tell(reportOut, Entered);
          }
        })
        .Type("v");
  });
  if (!outcome.empty()) std::fprintf(stderr, "copy %s: %s\n", copy.c_str(), outcome.c_str());
  ::_exit(outcome.empty() ? 0 : 1);
}

class Copy {
 public:
  Copy(std::string name, const fs::path& directory) : name_(std::move(name)) {
    int commands[2], reports[2];
    EXPECT_EQ(::pipe(commands), 0);
    EXPECT_EQ(::pipe(reports), 0);
    std::fflush(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(commands[1]);
      ::close(reports[0]);
      commandIn = commands[0];
      reportOut = reports[1];
      fs::current_path(directory);
      RunCopy(name_);
    }
    ::close(commands[0]);
    ::close(reports[1]);
    commands_ = commands[1];
    reports_ = reports[0];
  }
  ~Copy() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    ::close(commands_);
    ::close(reports_);
  }
  Copy(const Copy&) = delete;
  Copy& operator=(const Copy&) = delete;

  void Tell(char byte) { ::zz::test::Tell(commands_, byte); }

  // The next report within `timeoutMs`; 0 when none came.
  char Next(int timeoutMs = ReportTimeoutMs) {
    pollfd ready{reports_, POLLIN, 0};
    if (::poll(&ready, 1, timeoutMs) != 1) return 0;
    char byte = 0;
    return ::read(reports_, &byte, 1) == 1 ? byte : 0;
  }

  void Expect(char report) { EXPECT_EQ(Next(), report) << "copy " << name_; }

  // The wait status once it has ended.
  int Wait() {
    int status = -1;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
  }

  void Kill() {
    ::kill(pid_, SIGKILL);
    int status = Wait();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "copy " << name_ << ": " << status;
  }

 private:
  std::string name_;
  pid_t pid_ = -1;
  int commands_ = -1, reports_ = -1;
};

enum class Sharing {
  SameDirectory,
  ThroughLinks,
  // A shared score directory in which the players may write the tables and read the lock files made
  // for them, but make no new file: each save rewrites its table in place.
  ThroughLinksIntoAReadOnlyDirectory,
};

struct CopiesCase {
  const char* Name;
  Sharing Shared;
  // Steps, space-separated: "A+" A starts and reaches the main menu; "A-" A leaves through VERLASSEN;
  // "Ak" A is killed; "Ae" A enters the results of a two-player game; "Ah" A enters results and stops
  // before its first save, the table loaded and changed; "Bw" B enters results while another copy
  // holds its table, and may have to wait; "Ag" A goes on and finishes, and every copy that waited.
  const char* Steps;
};

void PrintTo(const CopiesCase& c, std::ostream* out) {
  *out << c.Name << " (" << c.Steps << (c.Shared == Sharing::SameDirectory ? ")" : ", tables shared through links)");
}

using Entries = std::vector<std::pair<int32_t, std::string>>;  // score and name, best first

template <size_t Capacity>
Entries NamedEntries(const ScoreTable<Capacity>& table) {
  Entries entries;
  for (int place = 1; place <= TablePlaces; ++place)
    if (table[place].Score > 0) entries.emplace_back(table[place].Score, table[place].Name.Text());
  return entries;
}

Entries Sorted(Entries entries) {
  std::sort(entries.begin(), entries.end(), std::greater<>());
  return entries;
}

Entries AllBlank(const Entries& entries) {
  Entries blank;
  for (const auto& [score, name] : entries) blank.emplace_back(score, std::string(name.size(), ' '));
  return blank;
}

// The tables as they lie on disk, names as they stand.
std::pair<Entries, Entries> TablesOnDisk() {
  ScoreTables scores;
  LoadHighScores(scores);
  LoadTeamScores(scores);
  return {NamedEntries(scores.HighScores), NamedEntries(scores.TeamScores)};
}

class TwoCopiesTest : public ::testing::TestWithParam<CopiesCase> {
 protected:
  ScopedTempDir dir;

  // Tables with names from earlier games, scrambled as an exit leaves them.
  void SetUp() override {
    ScoreTables scores;
    CreateHighScores(scores);
    CreateTeamScores(scores);
    for (int place = 1; place <= 3; ++place) {
      HighScoreEntry& player = scores.HighScores[place];
      player.Name.Assign("Spieler " + std::to_string(place));
      player.Score = 1000 - place;
      TeamScoreEntry& team = scores.TeamScores[place];
      team.Name.Assign("Anna & Ben " + std::to_string(place));
      team.Score = 2000 - place;
      singles.emplace_back(player.Score, player.Name.Text());
      teams.emplace_back(team.Score, team.Name.Text());
    }
    SaveHighScores(scores);
    SaveTeamScores(scores);
    TableSessions sessions;
    ScrambleNames(scores, sessions, LoneWait());
    if (GetParam().Shared == Sharing::SameDirectory) {
      CopyLevelFiles();
      return;
    }
    for (const char* own : {"a", "b"}) {
      fs::create_directory(own);
      fs::current_path(own);
      CopyLevelFiles();
      fs::create_symlink("../records.dat", "records.dat");
      fs::create_symlink("../records2.dat", "records2.dat");
      fs::current_path(dir.Path());
    }
    if (GetParam().Shared == Sharing::ThroughLinksIntoAReadOnlyDirectory) {
      for (const char* table : {"records.dat", "records2.dat"}) fs::permissions(table, fs::perms(0666));
      fs::permissions(dir.Path(), fs::perms(0555));
    }
  }

  fs::path DirectoryOf(char copy) const {
    if (GetParam().Shared == Sharing::SameDirectory) return dir.Path();
    return dir.Path() / (copy == 'A' ? "a" : "b");
  }

  void Expected(char copy, int k) {
    std::string prefix = std::string(1, copy) + std::to_string(k);
    singles.emplace_back(100 * k + 1, prefix + "a");
    singles.emplace_back(100 * k + 2, prefix + "b");
    teams.emplace_back(200 * k + 3, prefix + "a & " + prefix + "b");
  }

  Entries singles, teams;  // what the tables must hold
};

TEST_P(TwoCopiesTest, NoEntryNameOrScoreIsLostAndNamesAreScrambledOnlyWhenTheLastCopyLeaves) {
  std::map<char, std::unique_ptr<Copy>> copies;
  std::vector<char> waiting;                   // copies whose entry waits for another copy's save
  std::vector<std::pair<char, int>> unsaved;  // entries not yet saved: held, or waiting
  int entries = 0;
  bool leftInOrder = false;
  std::istringstream steps(GetParam().Steps);
  for (std::string step; steps >> step;) {
    SCOPED_TRACE("after " + step);
    const char name = step[0], action = step[1];
    std::unique_ptr<Copy>& copy = copies[name];
    switch (action) {
      case '+':
        copy = std::make_unique<Copy>(std::string(1, name), DirectoryOf(name));
        copy->Expect(MenuUp);
        break;
      case 'e':
      case 'h':
      case 'w':
        copy->Tell(action == 'h' ? EnterAndHoldAtSave : Enter);
        copy->Tell(static_cast<char>('0' + ++entries));
        if (action == 'e') Expected(name, entries);
        else unsaved.emplace_back(name, entries);
        if (action == 'e') copy->Expect(Entered);
        if (action == 'h') copy->Expect(HeldAtSave);
        // The other copy holds the table between its load and its save: an entry that did not wait
        // for it would be saved over.
        if (action == 'w' && copy->Next(500) != Entered) waiting.push_back(name);
        break;
      case 'g':
        copy->Tell(GoOn);
        copy->Expect(Entered);
        for (char other : waiting) copies[other]->Expect(Entered);
        waiting.clear();
        for (auto [copyName, k] : unsaved) Expected(copyName, k);
        unsaved.clear();
        break;
      case '-': {
        copy->Tell(Leave);
        int status = copy->Wait();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        copy.reset();
        break;
      }
      case 'k': copy->Kill(); copy.reset(); break;
      default: FAIL() << "no such step";
    }
    leftInOrder = action == '-';
    const bool running = std::any_of(copies.begin(), copies.end(), [](const auto& c) { return c.second != nullptr; });
    const auto [singlesOnDisk, teamsOnDisk] = TablesOnDisk();
    if (running || !leftInOrder) {
      EXPECT_EQ(singlesOnDisk, Sorted(singles)) << "a copy runs: the names are readable";
      EXPECT_EQ(teamsOnDisk, Sorted(teams)) << "a copy runs: the names are readable";
    } else {
      EXPECT_EQ(singlesOnDisk, AllBlank(Sorted(singles))) << "the last copy has left: the names are scrambled";
      EXPECT_EQ(teamsOnDisk, AllBlank(Sorted(teams))) << "the last copy has left: the names are scrambled";
    }
  }
  // The next start rebuilds every name.
  ScoreTables next;
  TableSessions sessions;
  UnscrambleNames(next, sessions, LoneWait());
  EXPECT_EQ(NamedEntries(next.HighScores), Sorted(singles));
  EXPECT_EQ(NamedEntries(next.TeamScores), Sorted(teams));
}

#define BOTH_WAYS(name, steps)                                  \
  CopiesCase{name "_SameDirectory", Sharing::SameDirectory, steps}, \
      CopiesCase{name "_ThroughLinks", Sharing::ThroughLinks, steps}

INSTANTIATE_TEST_SUITE_P(
    EveryOrder, TwoCopiesTest,
    ::testing::Values(BOTH_WAYS("FirstStartedEndsFirst", "A+ B+ A- B-"),
                      BOTH_WAYS("FirstStartedEndsLast", "A+ B+ B- A-"),
                      BOTH_WAYS("EntriesByBoth", "A+ Ae B+ Be A- Be B-"),
                      BOTH_WAYS("EntryAfterTheOtherLeft", "A+ B+ Ae A- Be B-"),
                      BOTH_WAYS("OneAfterTheOther", "A+ Ae A- B+ Be B-"),
                      BOTH_WAYS("EntriesAtTheSameTime", "A+ B+ Ah Bw Ag A- B-"),
                      BOTH_WAYS("KilledWhileTheOtherRuns", "A+ B+ Ae Ak Be B-"),
                      BOTH_WAYS("KilledAlone", "A+ Ae Ak B+ B-"),
                      BOTH_WAYS("KilledLast", "A+ B+ B- Ak"),
                      CopiesCase{"FirstStartedEndsFirst_ReadOnlyDirectory", Sharing::ThroughLinksIntoAReadOnlyDirectory,
                                 "A+ B+ A- B-"},
                      CopiesCase{"EntriesAtTheSameTime_ReadOnlyDirectory", Sharing::ThroughLinksIntoAReadOnlyDirectory,
                                 "A+ B+ Ah Bw Ag A- B-"},
                      CopiesCase{"KilledWhileTheOtherRuns_ReadOnlyDirectory",
                                 Sharing::ThroughLinksIntoAReadOnlyDirectory, "A+ B+ Ae Ak Be B-"}),
    CaseName<CopiesCase>);

}  // namespace
}  // namespace zz::test
