// Everything the program keeps for its whole run, owned by one object so that a test can build a
// fresh program on a fresh machine. Each floor's part is a base of it, so that code below the start-up
// takes the part it stands on.
#pragma once

#include <string>

#include "game/game_context.h"

namespace zz {

struct Program : GameContext {
  explicit Program(Machine& pc);

  std::string TickerText;  // the main menu's ring of 373 CP437 characters
};

// The program from start-up to its orderly end; returns the exit code. File failures throw
// ProgramExit.
int RunProgram(Machine& machine);

}  // namespace zz
