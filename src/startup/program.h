// Everything the program keeps for its whole run, owned by one object so that a test can build a
// fresh program on a fresh machine.
#pragma once

#include <cstdint>
#include <random>
#include <string>

#include "game/level_set.h"
#include "platform/machine.h"
#include "screen/console.h"
#include "screen/mouse.h"
#include "screen/text_screen.h"
#include "storage/colour_profiles.h"
#include "storage/high_score_files.h"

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

struct Program {
  explicit Program(Machine& pc);

  Machine& machine;
  Console console;
  ScreenState screen;
  MouseState mouse;
  Random random;

  double DelayFactor = 10.93;     // clock queries per millisecond, measured at start-up
  LevelSet levels;
  uint8_t CurrentFieldColour = 0;  // the field colour DrawField last drew
  ColourState colours;
  ScoreTables scores;
  int16_t Speed = 50;              // 1 fastest .. 100 slowest; kept between games
  uint8_t StartLevel = 1;          // where the next game begins
  std::string TickerText;          // the main menu's ring of 373 CP437 characters
};

// How start-up comes to its DelayFactor: measured by the calibration (about 14 seconds), or taken from
// the rate the machine's clock is known to run at (--quick).
enum class DelaySource { Calibration, ClockRate };

// The program from start-up to its orderly end; returns the exit code. File failures throw
// ProgramExit.
int RunProgram(Machine& machine, DelaySource delay = DelaySource::Calibration);

}  // namespace zz
