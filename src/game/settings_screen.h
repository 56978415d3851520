// "SPIEL-EINSTELLUNGEN", before every game: player count, the names and the speed, then Enter.
#pragma once

#include <string>
#include <string_view>

#include "game/game_session.h"

namespace zz {

struct GameContext;

// Asks for every entry until it is valid and returns once Enter has been pressed, with the session,
// the players' entries and Speed ready for the first level.
void GameSettingsScreen(GameContext& game, GameSession& session);

// The text without leading and trailing blanks (character 32; nothing else counts as blank).
std::string TrimBlanks(std::string_view text);

}  // namespace zz
