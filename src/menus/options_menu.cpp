#include "menus/options_menu.h"

namespace zz {

// Not built yet: returns to the caller at once.
void OptionsMenu(Program& program) { (void)program; }

}  // namespace zz
