// The settings file and the three colour profile files: loading, saving and their defaults.
#pragma once

#include <cstdint>
#include <string>

#include "storage/colour_state.h"

namespace zz {

// "user0.dat" and so on.
std::string ProfileFileName(uint8_t profile);

void LoadSettings(ColourState& colours);
void SaveSettings(ColourState& colours);
void CreateDefaultSettings(ColourState& colours);
void LoadProfile(ColourState& colours, uint8_t profile);
void SaveProfile(ColourState& colours, uint8_t profile);
void CreateDefaultProfile(ColourState& colours, uint8_t profile);

}  // namespace zz
