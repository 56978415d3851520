// A whole game, from the settings screen to the high-score update.
#pragma once

namespace zz {

struct GameContext;

// The settings screen, then the levels for one or two players; returns when the game is over or
// abandoned, leaving the caller to redraw its screen.
void RunGame(GameContext& game);

}  // namespace zz
