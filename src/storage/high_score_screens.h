// The two high-score tables, single players first and teams on request.
#pragma once

#include <cstdint>

namespace zz {

struct Program;

// Shows the single-player page; the viewer may switch pages any number of times and leaves to the
// main menu from either page.
void ShowHighScores(Program& program);

// One page each: draws it from its freshly loaded table, then polls until the viewer asks for the main
// menu (pageChoice 13) or for the other page (77 on the player page, 75 on the team page).
void ShowPlayerPage(Program& program, uint8_t& pageChoice);
void ShowTeamPage(Program& program, uint8_t& pageChoice);

}  // namespace zz
