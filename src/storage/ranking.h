// The end of a game: results scaled by the speed they were played at and entered into the tables.
#pragma once

namespace zz {

class LockWait;
struct ScoreTables;

// Player1Entry's Score, scaled by the factor of its own Speed (speed 50 counts 100 %).
void ScaleScore(ScoreTables& scores);
// The same for TeamEntry.
void ScaleTeamScore(ScoreTables& scores);
// Enters Player1Entry into HighScores directly below the lowest place that scored at least as much;
// a result that reaches no place leaves the table as it was.
void InsertHighScore(ScoreTables& scores);
// The same for TeamEntry and TeamScores.
void InsertTeamScore(ScoreTables& scores);

// After a one-player game: a positive result of Player1Entry is scaled, ranked and saved. While another
// copy saves the table, `wait` says how long to wait for it; given up, the result is not entered.
void RecordSingleResult(ScoreTables& scores, LockWait& wait);
// After a two-player game: unless both scored nothing, the team (the scaled sum of the raw scores)
// and then each player with a positive result are ranked and saved. Player1Entry ends up holding the
// last player ranked.
void RecordTwoPlayerResults(ScoreTables& scores, LockWait& wait);

}  // namespace zz
