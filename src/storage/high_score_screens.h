// The two high-score tables, single players first and teams on request.
#pragma once

#include <cstdint>

namespace zz {

struct ScoreTables;
struct ScreenContext;

// Shows the single-player page; the viewer may switch pages any number of times and leaves to the
// main menu from either page.
void ShowHighScores(ScreenContext& screen, ScoreTables& scores);

// One page each: draws it from its freshly loaded table, then polls until the viewer asks for the main
// menu (pageChoice 13) or for the other page (77 on the player page, 75 on the team page).
void ShowPlayerPage(ScreenContext& screen, ScoreTables& scores, uint8_t& pageChoice);
void ShowTeamPage(ScreenContext& screen, ScoreTables& scores, uint8_t& pageChoice);

}  // namespace zz
