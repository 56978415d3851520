// The two high-score tables, single players first and teams on request.
#pragma once

namespace zz {

struct Program;

void ShowHighScores(Program& program);

}  // namespace zz
