// What the one-player and the two-player game share: the first steps of every level entry, the
// level's field, the centring of status texts and the keyboard step of a tick.
#pragma once

#include <string_view>

#include "game/game_session.h"

namespace zz {

struct GameContext;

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

}  // namespace zz
