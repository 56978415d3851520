// The drawing of the options menu: its screen, its panels and buttons in either look, the key help
// shown without a mouse, and the keyboard's marks.
#pragma once

#include <cstdint>

namespace zz {

struct ColourState;
struct ScreenContext;

namespace options {

struct Button;

// Without a mouse driver the menu could not be left at all, so only then it reads keys.
bool KeysInsteadOfMouse(ScreenContext& screen);

// The whole screen as the profile panel is worked in.
void DrawOptionsScreen(ScreenContext& screen, const ColourState& colours);

// The colour table's and the settings' panels, white or light green.
void DrawColourTableBox(ScreenContext& screen, int colour);
void DrawColourSettingsBox(ScreenContext& screen, int colour);

// A button below the profile panel with its text in `textColour`; BESTÄTIGEN yellow while allowed.
void DrawButton(ScreenContext& screen, const Button& button, int textColour);
void DrawConfirmButton(ScreenContext& screen, bool allowed);

// Without a mouse the player is told on the screen which keys stand in for it.
enum class Mode { Browsing, Editing, Picking };
void DrawKeyHelp(ScreenContext& screen, const ColourState& colours, Mode mode);

// The keyboard's marks: one before the marked settings line, two around the marked colour.
void MarkSettingsLine(ScreenContext& screen, int line, bool shown);
void MarkColour(ScreenContext& screen, int colour, bool shown);

}  // namespace options

}  // namespace zz
