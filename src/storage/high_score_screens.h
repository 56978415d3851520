// The two high-score tables, single players first and teams on request.
#pragma once

#include <cstdint>

namespace zz {

struct ScoreTables;
struct ScreenContext;

// Shows the single-player page; the viewer may switch pages any number of times and leaves to the
// main menu from either page.
void ShowHighScores(ScreenContext& screen, ScoreTables& scores);

}  // namespace zz
