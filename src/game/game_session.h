// The state of one running game: both worms, the digits of the level and the last key read.
#pragma once

#include <array>
#include <cstdint>

namespace zz {

// Slots per worm; also the largest length target.
inline constexpr int MaxSegments = 170;

// One stored point of a worm.
struct WormSegment {
  uint8_t X = 0;
  uint8_t Y = 0;
  uint8_t Half = 0;  // HalfCell: 0 lower, 1 upper
};

struct WormState {
  std::array<WormSegment, MaxSegments + 1> Segments{};  // slots 1..170, slot 1 the tail; 0 unused
  int16_t SegmentCount = 0;
  int16_t TargetLength = 0;  // the worm grows one point per tick until SegmentCount reaches it
  int16_t HeadX = 0;
  int16_t HeadY = 0;
  uint8_t Half = 0;          // of the head's cell
  uint8_t Direction = 0;     // Direction codes of level_set.h
  uint8_t Lives = 0;
  bool Crashed = false;      // set in the tick in which the worm hits something
};

// Lives at the start of a game.
inline constexpr uint8_t StartLives = 5;

// What a level start leaves in LastKey.
inline constexpr uint8_t LevelStartKey = '1';

struct GameSession {
  uint8_t PlayerCount = 0;  // 1 or 2
  int16_t Level = 0;        // the level being played
  std::array<WormState, 3> Worms{};  // worm 1 and worm 2; index 0 unused
  int16_t CurrentDigit = 0;          // due next, 1..9; 10 once the level is complete
  std::array<uint8_t, 10> DigitX{};  // cells of digits 1..9; index 0 unused
  std::array<uint8_t, 10> DigitY{};
  uint8_t LastKey = 0;  // every key the game and its settings screen read lands here
  uint8_t SavedKey = 0; // LastKey while the pause dialog is open
  bool LevelDone = false;
  bool HeadOn = false;  // two players: both heads reached the same point
};

// Whether play goes on after a tick or a pause, or the player has abandoned the game.
enum class GameFlow : uint8_t { GoOn, Abandoned };

}  // namespace zz
