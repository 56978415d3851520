// The colours in use and the profile they came from: what every drawing of the field reads.
#pragma once

#include <cstdint>

namespace zz {

inline constexpr int ProfileCount = 3;

// Six colour numbers, in file order.
struct ColourProfile {
  uint8_t Worm1 = 0;
  uint8_t Worm2 = 0;
  uint8_t Digits = 0;
  uint8_t Blocks = 0;
  uint8_t Border = 0;
  uint8_t Field = 0;
};

struct ColourState {
  uint8_t ActiveProfile = 0;     // 0 STANDARD, 1 PROFIL 1, 2 PROFIL 2
  ColourProfile ProfileBuffer;   // every profile file is read into and written from this
  ColourProfile ActiveColours;   // what all drawing uses
};

}  // namespace zz
