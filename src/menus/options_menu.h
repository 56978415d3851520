// The colour profiles: choosing, editing and activating them, and the German names of the 16 colours.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/colours.h"

namespace zz {

class Console;
struct ColourProfile;
struct ColourState;
struct ScreenContext;

inline constexpr int ColourCount = Colour::Count;

// The names of the text colours 0 to 15 (CP437), indexed by colour number.
extern const std::array<std::string_view, ColourCount> ColourNames;

// Runs until AKTIVIEREN is chosen; then data.ini holds the active profile. Worked with the mouse;
// only when no mouse driver is installed it takes keys instead (see the README).
void OptionsMenu(ScreenContext& screen, ColourState& colours);

// Writes the name of `colour` at the console cursor in that colour on black (black on light grey),
// then leaves white on black as the current colours. A number above 15, which only a damaged profile
// file holds, is shown as "ungültig (n)" in white.
void WriteColourName(Console& console, uint8_t colour);

// True when a profile may be saved: the worms differ, border and field are 0 to 7 and differ, no
// worm has the border or field colour, and neither blocks nor digits have the field colour.
bool ColourRulesHold(const ColourProfile& colours);

}  // namespace zz
