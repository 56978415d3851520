#include "storage/ranking.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "platform/file_locks.h"
#include "storage/file_places.h"
#include "storage/high_score_files.h"

namespace zz {

namespace {

// Falls evenly within each range of ten speeds and drops by a larger step where the ranges meet
// below 40. The settings screen keeps the speed within 1..100; anything else counts as the nearest end.
double SpeedFactor(int16_t speed) {
  int s = std::clamp<int>(speed, 1, 100);
  if (s == 50) return 1.0;
  int k = s < 10   ? 400 - 6 * s
          : s < 20 ? 350 - 5 * s
          : s < 30 ? 300 - 4 * s
          : s < 40 ? 250 - 3 * s
          : s < 50 ? 200 - 2 * s
                   : 150 - s;
  return k / 100.0;
}

int32_t ClampToScore(double value) {
  return static_cast<int32_t>(
      std::clamp(value, double{std::numeric_limits<int32_t>::min()}, double{std::numeric_limits<int32_t>::max()}));
}

// Rounded to the nearest point, halves away from zero.
template <size_t Capacity>
void Scale(ScoreEntry<Capacity>& entry) {
  entry.Score = ClampToScore(std::round(entry.Score * SpeedFactor(entry.Speed)));
}

// At equal scores the entry that was there first keeps the better place. The entered record gets codes
// that match its name at once, so a run that ends without the exit pass still leaves a table whose
// names the next start rebuilds correctly.
template <size_t Capacity>
void Insert(ScoreTable<Capacity>& table, const ScoreEntry<Capacity>& entry) {
  if (entry.Score <= 0) return;  // a result of nothing never ranks, even below a damaged negative place
  int place = TablePlaces + 1;
  while (place > 1 && table[place - 1].Score < entry.Score) --place;
  if (place > TablePlaces) return;
  std::copy_backward(table.begin() + place, table.begin() + TablePlaces, table.begin() + TablePlaces + 1);
  table[place] = entry;
  DeriveNameCodes(table[place]);
}

// From the load to the end of the save no other copy of the program touches the table, so that its
// result and this one both stay.
// Given up while another copy saves, the entry is not made: a table loaded without the lock could be
// saved over a newer one.
void RankPlayer1(ScoreTables& scores, LockWait& wait) {
  DataFileLock change(HighScoreFile.Name, DataFileLock::Use::Change, wait);
  if (change.GivenUp()) return;
  LoadHighScores(scores);
  ScaleScore(scores);
  InsertHighScore(scores);
  SaveHighScores(scores);
}

void BuildTeamEntry(ScoreTables& scores) {
  const HighScoreEntry& first = scores.Player1Entry;
  const HighScoreEntry& second = scores.Player2Entry;
  TeamScoreEntry& team = scores.TeamEntry;
  team.Name.Assign(first.Name.Text() + " & " + second.Name.Text());  // 15 + 3 + 15 always fit
  team.Score = ClampToScore(static_cast<double>(first.Score) + second.Score);
  team.Level = first.Level;
  team.Speed = first.Speed;
}

void RankTeam(ScoreTables& scores, LockWait& wait) {
  DataFileLock change(TeamScoreFile.Name, DataFileLock::Use::Change, wait);
  if (change.GivenUp()) return;
  LoadTeamScores(scores);
  BuildTeamEntry(scores);
  ScaleTeamScore(scores);
  InsertTeamScore(scores);
  SaveTeamScores(scores);
}

}  // namespace

void ScaleScore(ScoreTables& scores) { Scale(scores.Player1Entry); }
void ScaleTeamScore(ScoreTables& scores) { Scale(scores.TeamEntry); }
void InsertHighScore(ScoreTables& scores) { Insert(scores.HighScores, scores.Player1Entry); }
void InsertTeamScore(ScoreTables& scores) { Insert(scores.TeamScores, scores.TeamEntry); }

void RecordSingleResult(ScoreTables& scores, LockWait& wait) {
  if (scores.Player1Entry.Score <= 0) return;
  RankPlayer1(scores, wait);
}

void RecordTwoPlayerResults(ScoreTables& scores, LockWait& wait) {
  if (scores.Player1Entry.Score <= 0 && scores.Player2Entry.Score <= 0) return;
  RankTeam(scores, wait);
  if (scores.Player1Entry.Score > 0) RankPlayer1(scores, wait);
  if (scores.Player2Entry.Score > 0) {
    scores.Player1Entry = scores.Player2Entry;
    RankPlayer1(scores, wait);
  }
}

}  // namespace zz
