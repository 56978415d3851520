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
void UnscrambleNames(ScoreTables& scores);
void ScrambleNames(ScoreTables& scores);

}  // namespace zz
