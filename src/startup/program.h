// Everything the program keeps for its whole run, owned by one object so that a test can build a
// fresh program on a fresh machine. Each floor's part is a base of it, so that code below the start-up
// takes the part it stands on.
#pragma once

#include <string>

#include "game/game_context.h"
#include "storage/table_sessions.h"

namespace zz {

struct Program : GameContext {
  explicit Program(Machine& pc);

  std::string TickerText;  // the main menu's ring of 373 CP437 characters
  TableSessions sessions;  // this copy's share of the two tables, from the start to leaving
};

// How start-up comes to its DelayFactor: measured by the calibration (about 14 seconds), or taken from
// the rate the machine's clock is known to run at (--quick).
enum class DelaySource { Calibration, ClockRate };

// The program from start-up to its orderly end; returns the exit code. File failures throw
// ProgramExit.
int RunProgram(Machine& machine, DelaySource delay = DelaySource::Calibration);

}  // namespace zz
