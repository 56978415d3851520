// Two worms on one field and one keyboard: worm 1 on the arrows, worm 2 on w, a, s and d.
#pragma once

#include "game/game_session.h"

namespace zz {

struct Program;

// Plays the levels after session.Level until a worm has no lives left, level 17 is done (both then
// ranked) or the game is abandoned from the pause dialog.
void TwoPlayerLevelLoop(Program& program, GameSession& session);

}  // namespace zz
