// The files of the two high-score tables, and the scrambling of names while the program is not running.
#pragma once

#include "storage/score_tables.h"

namespace zz {

void LoadHighScores(ScoreTables& scores);
void SaveHighScores(ScoreTables& scores);
void CreateHighScores(ScoreTables& scores);
void LoadTeamScores(ScoreTables& scores);
void SaveTeamScores(ScoreTables& scores);
void CreateTeamScores(ScoreTables& scores);
// At start-up: this copy joins the copies that use each table; the first of them rebuilds its names.
void UnscrambleNames(ScoreTables& scores);
// On leaving: this copy leaves them; the last of them scrambles the table's names.
void ScrambleNames(ScoreTables& scores);

}  // namespace zz
