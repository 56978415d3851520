// Two worms on one field and one keyboard: worm 1 on the arrows, worm 2 on w, a, s and d.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/game_session.h"

namespace zz {

struct GameContext;

// Where a player's part of the status line lies in row 1.
struct StatusColumns {
  int NameCentre;
  int Lives;
  int Score;
};
inline constexpr StatusColumns Player1Columns{9, 19, 28};
inline constexpr StatusColumns Player2Columns{56, 65, 74};

// Plays the levels after session.Level until a worm has no lives left, level 17 is done (both then
// ranked) or the game is abandoned from the pause dialog.
void TwoPlayerLevelLoop(GameContext& game, GameSession& session);

// Sets up the next level (or the same one again after a lost life): status line, field, digits,
// both worms on their start points, and the level-start message.
void EnterTwoPlayerLevel(GameContext& game, GameSession& session);

// One step of both worms, worm 1 first in every part: a key, the moves, the collision tests, the
// digit, the tails and one wait.
GameFlow TwoPlayerTick(GameContext& game, GameSession& session);

// After the ticks of a level: the box of the crash, the head-on or the finished level, and the
// results ranked when a worm has no lives left or level 17 is done.
void EndTwoPlayerLevel(GameContext& game, GameSession& session);

// The boxes after a head-on, by the lives the two worms have left (CP437).
std::vector<std::string> HeadOnMessages(std::string_view name1, std::string_view name2, int lives1, int lives2);

}  // namespace zz
