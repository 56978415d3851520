// A whole game, from the settings screen to the high-score update, the steps every level entry and
// tick share, and the one-player level loop.
#pragma once

#include <string_view>

#include "game/game_session.h"

namespace zz {

struct GameContext;

// The settings screen, then the levels for one or two players; returns when the game is over or
// abandoned, leaving the caller to redraw its screen.
void RunGame(GameContext& game);

// The first steps of every level entry: a cleared screen and worms, the next level (or the same one
// again after a lost life), its bonus life, and the level in the players' result records.
void BeginLevelEntry(GameContext& game, GameSession& session);

// The level's field and obstacles, its digits placed, and digit 1 shown.
void DrawLevelField(GameContext& game, GameSession& session);

// Where the status line writes a text centred on `centre`.
int CentredColumn(int centre, std::string_view text);

// The keyboard step of a tick for one or two players: at most one key, steering the worm it belongs
// to; Esc opens the pause dialog.
GameFlow ReadTickKey(GameContext& game, GameSession& session);

// Plays the levels after session.Level until the lives are gone, level 17 is done or the player
// abandons the game.
void OnePlayerLevelLoop(GameContext& game, GameSession& session);

// Sets up the next level (or the same one again after a lost life): status line, field, digits,
// worm 1 on its start point, and the level-start message.
void EnterOnePlayerLevel(GameContext& game, GameSession& session);

// One step of worm 1: a key, the move, the collision tests, the digit, the tail and the wait.
GameFlow OnePlayerTick(GameContext& game, GameSession& session);

}  // namespace zz
