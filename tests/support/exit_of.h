// The runtime error an action ends the program with, for tests of file failures.
#pragma once

#include <functional>
#include <optional>

#include "platform/program_exit.h"

namespace zz::test {

// nullopt when the action returns normally.
inline std::optional<ProgramExit> ExitOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const ProgramExit& exit) {
    return exit;
  }
  return std::nullopt;
}

}  // namespace zz::test
