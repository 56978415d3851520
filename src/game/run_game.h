// A whole game, from the settings screen to the high-score update.
#pragma once

namespace zz {

struct Program;

void RunGame(Program& program);

}  // namespace zz
