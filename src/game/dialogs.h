// What interrupts play: the centred message box, the waits for the space bar, the pause dialog, a lost
// life, a finished level and the end of the game. Every dialog puts the field back as it found it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "game/game_session.h"
#include "storage/score_tables.h"

namespace zz {

struct GameContext;
struct ScreenContext;

// The result record of the player who steers worm 1 or 2.
HighScoreEntry& PlayerEntry(ScoreTables& scores, int worm);

// A one-line box, yellow on cyan, centred on row 13. It neither waits nor saves the screen.
void MessageBox(GameContext& game, std::string_view text);

// Reads codes into LastKey until it holds the space bar. A waiting key is read first even when LastKey
// already holds a space; with none waiting such a space ends the wait at once.
void WaitForSpace(ScreenContext& screen, GameSession& session);

// One box in its own dialog, closed with the space bar.
void MessageDialog(GameContext& game, GameSession& session, std::string_view text);

// "Level n ---- LEERTASTE drücken".
void LevelStartMessage(GameContext& game, GameSession& session);

// Esc during play: A abandons the game (leaving the box on the screen), W resumes it unchanged.
GameFlow PauseDialog(GameContext& game, GameSession& session);

// A lost life costs 8 % of the score, rounded to the nearest point.
int32_t ScoreAfterLostLife(int32_t score);

// The box texts of a lost life and of a finished level (CP437).
std::string LifeLostMessage(std::string_view name, int livesLeft);
std::string LevelDoneMessage(int level);

// Worm 1 or 2 loses a life, and its player 8 % of the score.
void TakeLife(GameContext& game, GameSession& session, int worm);

// After a crash of worm 1 or 2 the level is played again with a life and 8 % of the score less; the
// box tells the player.
void LoseLife(GameContext& game, GameSession& session, int worm = 1);

// The level-end box, and in the one-player game before level 10 the password.
void FinishLevel(GameContext& game, GameSession& session);

// One player: the result goes to the high-score table.
void FinishGame(GameContext& game);

}  // namespace zz
