// One worm on the field: the level loop, the level entry and the tick of the one-player game.
#pragma once

#include "game/game_session.h"

namespace zz {

struct GameContext;

// Plays the levels after session.Level until the lives are gone, level 17 is done or the player
// abandons the game.
void OnePlayerLevelLoop(GameContext& game, GameSession& session);

// Sets up the next level (or the same one again after a lost life): status line, field, digits,
// worm 1 on its start point, and the level-start message.
void EnterOnePlayerLevel(GameContext& game, GameSession& session);

// One step of worm 1: a key, the move, the collision tests, the digit, the tail and the wait.
GameFlow OnePlayerTick(GameContext& game, GameSession& session);

}  // namespace zz
