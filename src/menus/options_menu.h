// The colour profiles: choosing, editing and activating them.
#pragma once

namespace zz {

struct Program;

void OptionsMenu(Program& program);

}  // namespace zz
