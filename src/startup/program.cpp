#include "startup/program.h"

#include "startup/main_menu.h"

namespace zz {

Program::Program(Machine& pc)
    : machine(pc), console(pc), TickerText(InitialTickerText()) {}

}  // namespace zz
