#include "menus/instructions.h"

namespace zz {

// Not built yet: returns to the caller at once.
void InstructionsScreen(Program& program) { (void)program; }

}  // namespace zz
