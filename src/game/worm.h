// One worm on the field: steering, moving by one field point, drawing its head and clearing its tail.
#pragma once

#include <cstdint>

#include "game/game_session.h"

namespace zz {

struct GameContext;
struct ScreenContext;

// The other worm of a two-player game, as the drawing of a worm's cells must show it.
struct OtherWorm {
  const WormState& Worm;
  uint8_t Colour;
};

// Zeroes every slot of both worms.
void ClearWorms(GameSession& session);

// A worm at the start of a level: one point long on the lower half of its start cell, target 3.
void PlaceWormAtStart(WormState& worm, int column, int row, uint8_t direction);

// The one point of a worm at a level start, drawn in its colour.
void DrawStartPoint(ScreenContext& screen, const WormState& worm, uint8_t colour);

// Whether a filled slot holds exactly this point, or any point of this cell.
bool HoldsPoint(const WormState& worm, int column, int row, uint8_t half);
bool HoldsCell(const WormState& worm, int column, int row);

// At most one key per tick: a waiting key goes to LastKey, an extended key as its scan code.
// True when a key was read.
bool ReadGameKey(ScreenContext& screen, GameSession& session);

// Worm 1 answers to the arrows' scan codes (77, 75, 72, 80), so to the letters M, K, H and P too.
void SteerWithArrows(WormState& worm, uint8_t key);
// Worm 2 answers to d, a, w and s; the capitals do not steer.
void SteerWithLetters(WormState& worm, uint8_t key);

// Moves the head one step by its direction; true when it has left the field. Vertical moves leave the
// row provisional until DrawHead settles row and half.
bool MoveHead(WormState& worm);

// Draws the moved head of worm 1 or 2 in its colour and settles its row and half. A cell that the
// other worm's stored points share gets the other worm's colour as its background.
void DrawHead(GameContext& game, GameSession& session, int worm, uint8_t colour, const OtherWorm* other = nullptr);

// Appends the head to the worm's points; at full length the tail goes.
void StoreHead(GameContext& game, GameSession& session, int worm, uint8_t colour, const OtherWorm* other = nullptr);

}  // namespace zz
