/*
 * Runs one game on a fresh session: the settings screen fills it, and its player count then picks
 * the level loop.
 */
#include "game/run_game.h"

#include "game/game_context.h"
#include "game/one_player_game.h"
#include "game/settings_screen.h"
#include "game/two_player_game.h"

namespace zz {

void RunGame(GameContext& game) {
  GameSession session;
  GameSettingsScreen(game, session);
  if (session.PlayerCount == 1)
    OnePlayerLevelLoop(game, session);
  else
    TwoPlayerLevelLoop(game, session);
}

}  // namespace zz
