#include "game/worm.h"

#include <algorithm>

#include "game/level_set.h"
#include "platform/keys.h"
#include "game/game_context.h"

namespace zz {

namespace {

bool CellInSlots(const WormState& worm, int firstSlot, int column, int row) {
  for (int slot = firstSlot; slot <= worm.SegmentCount; ++slot)
    if (worm.Segments[slot].X == column && worm.Segments[slot].Y == row) return true;
  return false;
}

// The half block that shows only `half` of a cell.
uint8_t HalfGlyph(uint8_t half) { return half == LowerHalf ? LowerHalfGlyph : UpperHalfGlyph; }

uint8_t OtherHalf(uint8_t half) { return half == LowerHalf ? UpperHalf : LowerHalf; }

// Direction codes come in pairs: right and left, up and down.
uint8_t Reverse(uint8_t direction) { return static_cast<uint8_t>(direction ^ 1); }

// Takes the new direction unless it would reverse the worm.
void Turn(WormState& worm, uint8_t direction) {
  if (worm.Direction != Reverse(direction)) worm.Direction = direction;
}

bool HeadInCell(const WormState& worm, int x, int y) { return worm.HeadX == x && worm.HeadY == y; }

// Removes the tail point from the screen, showing whatever still holds the cell's other half: the
// worm itself, an obstacle or the other worm.
void EraseTail(GameContext& game, GameSession& session, int wormIndex, uint8_t colour, const OtherWorm* other) {
  WormState& worm = session.Worms[wormIndex];
  Console& console = game.console;
  const WormSegment tail = worm.Segments[1];
  console.GotoXY(tail.X, tail.Y);
  console.TextColor(game.CurrentFieldColour);
  console.TextBackground(game.CurrentFieldColour);
  const bool obstacle = ObstacleInCell(game.levels, session.Level, tail.X, tail.Y);
  const bool ownSegment = CellInSlots(worm, 2, tail.X, tail.Y);
  // What remains of the cell is its other half.
  const uint8_t remaining = HalfGlyph(OtherHalf(tail.Half));
  if (ownSegment) {
    console.TextColor(colour);
    console.WriteChar(remaining);
  } else if (obstacle) {
    console.TextColor(game.colours.ActiveColours.Blocks);
    console.WriteChar(remaining);
  } else if (other && (HoldsCell(other->Worm, tail.X, tail.Y) || HeadInCell(other->Worm, tail.X, tail.Y))) {
    // The other worm's head of this tick counts too, stored or not yet: worm 2's new head must not
    // vanish under worm 1's tail and stay on the field unseen.
    console.SetAttribute(static_cast<uint8_t>(game.CurrentFieldColour * 16 + other->Colour));
    console.WriteChar(remaining);
  } else {
    console.WriteChar(FullBlockGlyph);
  }
  console.TextColor(colour);
  std::copy(worm.Segments.begin() + 2, worm.Segments.begin() + worm.TargetLength + 1, worm.Segments.begin() + 1);
  --worm.SegmentCount;
}

}  // namespace

void ClearWorms(GameSession& session) {
  for (WormState& worm : session.Worms) worm.Segments.fill(WormSegment{});
}

void PlaceWormAtStart(WormState& worm, int column, int row, uint8_t direction) {
  worm.HeadX = static_cast<int16_t>(column);
  worm.HeadY = static_cast<int16_t>(row);
  worm.Direction = direction;
  worm.Half = LowerHalf;
  worm.TargetLength = 3;
  worm.SegmentCount = 1;
  worm.Crashed = false;
  worm.Segments[1] = {static_cast<uint8_t>(column), static_cast<uint8_t>(row), LowerHalf};
}

void DrawStartPoint(ScreenContext& screen, const WormState& worm, uint8_t colour) {
  Console& console = screen.console;
  console.TextColor(colour);
  console.GotoXY(worm.HeadX, worm.HeadY);
  console.WriteChar(LowerHalfGlyph);
}

bool HoldsPoint(const WormState& worm, int column, int row, uint8_t half) {
  for (int slot = 1; slot <= worm.SegmentCount; ++slot) {
    const WormSegment& point = worm.Segments[slot];
    if (point.X == column && point.Y == row && point.Half == half) return true;
  }
  return false;
}

bool HoldsCell(const WormState& worm, int column, int row) { return CellInSlots(worm, 1, column, row); }

bool ReadGameKey(ScreenContext& screen, GameSession& session) {
  Console& console = screen.console;
  if (!console.KeyPressed()) return false;
  session.LastKey = console.ReadKey();
  if (session.LastKey == 0) session.LastKey = console.ReadKey();
  return true;
}

void SteerWithArrows(WormState& worm, uint8_t key) {
  switch (key) {
    case Scan::Right: Turn(worm, Right); break;
    case Scan::Left: Turn(worm, Left); break;
    case Scan::Up: Turn(worm, Up); break;
    case Scan::Down: Turn(worm, Down); break;
    default: break;
  }
}

void SteerWithLetters(WormState& worm, uint8_t key) {
  switch (key) {
    case 'd': Turn(worm, Right); break;
    case 'a': Turn(worm, Left); break;
    case 'w': Turn(worm, Up); break;
    case 's': Turn(worm, Down); break;
    default: break;
  }
}

bool MoveHead(WormState& worm) {
  switch (worm.Direction) {
    case Right: ++worm.HeadX; break;
    case Left: --worm.HeadX; break;
    case Up: --worm.HeadY; break;
    default: ++worm.HeadY; break;
  }
  return worm.HeadX > FieldRight || worm.HeadX < FieldLeft || (worm.HeadY < FieldTop && worm.Half == UpperHalf) ||
         (worm.HeadY > FieldBottom && worm.Half == LowerHalf);
}

void DrawHead(GameContext& game, GameSession& session, int wormIndex, uint8_t colour, const OtherWorm* other) {
  WormState& worm = session.Worms[wormIndex];
  Console& console = game.console;
  console.GotoXY(worm.HeadX, worm.HeadY);
  const bool ownCell = HoldsCell(worm, worm.HeadX, worm.HeadY);
  const bool obstacle = ObstacleInCell(game.levels, session.Level, worm.HeadX, worm.HeadY);
  console.TextColor(colour);
  console.TextBackground(obstacle ? game.colours.ActiveColours.Blocks : game.CurrentFieldColour);
  const bool otherInCell = other && HoldsCell(other->Worm, worm.HeadX, worm.HeadY);
  uint8_t glyph = FullBlockGlyph;
  if (worm.Direction == Right || worm.Direction == Left) {
    if (!ownCell) glyph = HalfGlyph(worm.Half);
  } else {
    // Up from a lower half or down from an upper half stays in the cell, whose other half is the
    // worm's own previous point.
    const bool sameCell = (worm.Direction == Up) == (worm.Half == LowerHalf);
    worm.Half = OtherHalf(worm.Half);
    if (sameCell) {
      worm.HeadY = static_cast<int16_t>(worm.HeadY + (worm.Direction == Up ? 1 : -1));
      console.GotoXY(worm.HeadX, worm.HeadY);
    } else if (!ownCell) {
      glyph = HalfGlyph(worm.Half);
    }
  }
  // The other worm's colour is taken whole as the background: a colour of 8 to 15 sets the blink
  // bit. Under a full block no background shows, so there it is left out rather than set blinking.
  if (otherInCell && glyph != FullBlockGlyph) console.SetAttribute(static_cast<uint8_t>(other->Colour * 16 + colour));
  console.WriteChar(glyph);
}

void StoreHead(GameContext& game, GameSession& session, int wormIndex, uint8_t colour, const OtherWorm* other) {
  WormState& worm = session.Worms[wormIndex];
  ++worm.SegmentCount;
  worm.Segments[worm.SegmentCount] = {static_cast<uint8_t>(worm.HeadX), static_cast<uint8_t>(worm.HeadY), worm.Half};
  if (worm.SegmentCount == worm.TargetLength) EraseTail(game, session, wormIndex, colour, other);
}

}  // namespace zz
