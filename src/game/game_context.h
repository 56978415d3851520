// What the game and the menus share for the whole run, on top of the screen: the random generator,
// the calibrated delay, the levels, the colours, the score tables and the choices kept between games.
#pragma once

#include <cstdint>
#include <random>

#include "game/level_set.h"
#include "screen/screen_context.h"
#include "storage/colour_state.h"
#include "storage/score_tables.h"
#include "timing/delay.h"

namespace zz {

// The one random generator, seeded from the clock at start-up.
class Random {
 public:
  void Seed(uint32_t seed) { engine_.seed(seed); }
  // 0 to n - 1.
  int Draw(int n) { return static_cast<int>(engine_() % static_cast<uint32_t>(n)); }

 private:
  std::mt19937 engine_{0};
};

struct GameContext : ScreenContext {
  using ScreenContext::ScreenContext;

  Random random;
  double DelayFactor = InitialDelayFactor;  // clock queries per millisecond, measured at start-up
  LevelSet levels;
  uint8_t CurrentFieldColour = 0;  // the field colour DrawField last drew
  ColourState colours;
  ScoreTables scores;
  int16_t Speed = 50;              // 1 fastest .. 100 slowest; kept between games
  uint8_t StartLevel = 1;          // where the next game begins
};

}  // namespace zz
