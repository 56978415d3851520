// The two pages of instructions.
#pragma once

namespace zz {

struct Program;

void InstructionsScreen(Program& program);

}  // namespace zz
