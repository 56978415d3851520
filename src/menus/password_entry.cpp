#include "menus/password_entry.h"

namespace zz {

// Not built yet: returns to the caller at once.
void PasswordEntryScreen(Program& program) { (void)program; }

}  // namespace zz
