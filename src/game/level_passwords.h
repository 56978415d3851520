// The passwords the game announces before levels 10, 20, ... and the password screen accepts.
#pragma once

#include <array>
#include <cstdint>

namespace zz {

extern const std::array<int32_t, 10> LevelPasswords;  // index 1..9

}  // namespace zz
