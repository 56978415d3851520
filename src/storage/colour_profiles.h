// The settings file and the three colour profiles: which profile is active and the colours in use.
#pragma once

#include <cstdint>
#include <string>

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

// "user0.dat" and so on.
std::string ProfileFileName(uint8_t profile);

void LoadSettings(ColourState& colours);
void SaveSettings(ColourState& colours);
void CreateDefaultSettings(ColourState& colours);
void LoadProfile(ColourState& colours, uint8_t profile);
void SaveProfile(ColourState& colours, uint8_t profile);
void CreateDefaultProfile(ColourState& colours, uint8_t profile);

}  // namespace zz
