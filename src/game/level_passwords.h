// The passwords that start a game at a later level: entry k opens level 10 * k.
#pragma once

#include <array>
#include <cstdint>

namespace zz {

// Index 0 unused. Each is a positive nine-digit number and no two are equal.
inline constexpr std::array<int32_t, 10> LevelPasswords = {
    0, 418736205, 927351648, 305896417, 764120983, 581049372, 239685714, 846273159, 670418325, 193562870};

static_assert([] {
  for (int k = 1; k <= 9; ++k) {
    if (LevelPasswords[k] < 100'000'000 || LevelPasswords[k] > 999'999'999) return false;
    for (int j = 1; j < k; ++j)
      if (LevelPasswords[j] == LevelPasswords[k]) return false;
  }
  return true;
}());

}  // namespace zz
