// The password that starts a game at level 10 or later.
#pragma once

namespace zz {

struct Program;

void PasswordEntryScreen(Program& program);

}  // namespace zz
