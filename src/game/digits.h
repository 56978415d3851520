// The digits 1 to 9 of a level: where they lie, what running over one brings, and the pace of a tick.
#pragma once

#include <array>
#include <cstdint>

#include "game/game_session.h"

namespace zz {

struct GameContext;

// Length target of a worm by the digit due next (index 0 unused); 3 at every level start.
inline constexpr std::array<int16_t, 10> TargetLengths = {0, 3, 7, 15, 25, 39, 70, 100, 130, 170};
static_assert(TargetLengths[9] == MaxSegments);

// Where the one-player status line shows the score, in row 1.
inline constexpr int ScoreColumn = 58;

// Draws a cell for each digit of the level, all columns first, and moves every digit off the obstacles.
void PlaceDigits(GameContext& game, GameSession& session);

// Moves the digit now due off the worms (worm 2 only with two players) and the obstacles.
void RelocateDigit(GameContext& game, GameSession& session);

// Writes the digit now due into its cell in the digit colour.
void ShowDigit(GameContext& game, const GameSession& session);

// The head of worm 1 or 2 in the due digit's cell: points, the score shown at (scoreColumn, 1), the next
// digit and a longer target. After digit 9 it sets LevelDone instead.
void TestDigit(GameContext& game, GameSession& session, int worm, uint8_t colour, int32_t& score, int scoreColumn);

// Delay units at the end of a tick: Speed less half the due digit, never below 0.
int TickWaitUnits(int speed, int currentDigit);
void TickWait(GameContext& game, const GameSession& session);

// At a level entry: an extra life on a level that is a multiple of 10, for those who scored and play
// faster than 75.
void CheckBonusLife(GameContext& game, GameSession& session);

}  // namespace zz
