// The drawing of the options menu: its screen, its panels and buttons in either look, the key help
// shown without a mouse, and the keyboard's marks.
#pragma once

#include <cstdint>

namespace zz {

struct ColourState;
struct ScreenContext;

namespace options {

struct Button;

// The whole screen as the profile panel is worked in.
void DrawOptionsScreen(ScreenContext& screen, const ColourState& colours);

// The colour table's and the settings' panels, white or light green.
void DrawColourTableBox(ScreenContext& screen, int colour);
void DrawColourSettingsBox(ScreenContext& screen, int colour);

// A button below the profile panel with its text in `textColour`; BESTÄTIGEN yellow while allowed.
void DrawButton(ScreenContext& screen, const Button& button, int textColour);
void DrawConfirmButton(ScreenContext& screen, bool allowed);

// The player is told on the screen which keys stand in for the mouse: where a terminal reports no
// mouse, they are the only way.
enum class Mode { Browsing, Editing, Picking };
void DrawKeyHelp(ScreenContext& screen, const ColourState& colours, Mode mode);

// The keyboard's marks: one before the marked settings line, two around the marked colour.
void MarkSettingsLine(ScreenContext& screen, int line, bool shown);
void MarkColour(ScreenContext& screen, int colour, bool shown);

}  // namespace options

}  // namespace zz
