#include "game/run_game.h"

namespace zz {

// Not built yet: returns to the caller at once.
void RunGame(Program& program) { (void)program; }

}  // namespace zz
