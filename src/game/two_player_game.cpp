#include "game/two_player_game.h"

namespace zz {

// Not built yet: returns to the caller at once, so a two-player game ends after its settings screen.
void TwoPlayerLevelLoop(Program& program, GameSession& session) {
  (void)program;
  (void)session;
}

}  // namespace zz
