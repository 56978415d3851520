/*
 * Hands the machine to the base and fills the ticker ring.
 */
#include "startup/program.h"

#include "startup/main_menu.h"

namespace zz {

Program::Program(Machine& pc) : GameContext(pc), TickerText(InitialTickerText()) {}

}  // namespace zz
