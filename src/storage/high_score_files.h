// The files of the two high-score tables, and the scrambling of names while the program is not running.
#pragma once

#include "platform/file_locks.h"
#include "storage/score_tables.h"
#include "storage/table_sessions.h"

namespace zz {

void LoadHighScores(ScoreTables& scores);
void SaveHighScores(ScoreTables& scores);
void CreateHighScores(ScoreTables& scores);
void LoadTeamScores(ScoreTables& scores);
void SaveTeamScores(ScoreTables& scores);
void CreateTeamScores(ScoreTables& scores);
// At start-up: this copy joins the copies that use each table; the first of them rebuilds its names.
// While another copy saves a table, `wait` says how long to wait for it; given up, the table is left
// as it is and this copy does not join.
void UnscrambleNames(ScoreTables& scores, TableSessions& sessions, LockWait& wait);
// On leaving: this copy leaves them; the last of them scrambles the table's names. Given up, the
// table keeps its readable names.
void ScrambleNames(ScoreTables& scores, TableSessions& sessions, LockWait& wait);

}  // namespace zz
