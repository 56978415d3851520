// Where the options menu puts its panels, buttons and lines, and where its clicks land: shared by
// its drawing and its input handling.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "menus/options_menu.h"
#include "platform/colours.h"
#include "platform/cp437.h"
#include "screen/mouse.h"
#include "storage/colour_profiles.h"

namespace zz::options {

// A panel is white, and light green while it is the one being worked in.
inline constexpr int Normal = Colour::White;
inline constexpr int Highlighted = Colour::LightGreen;

// A frame with a title box on top, the two joined where they share a line.
struct Panel {
  int Left, Top, JoinRow, Right, Bottom;
  int TitleColumn;
  std::string_view Title;
};

inline constexpr Panel ProfilePanel{.Left = 4, .Top = 5, .JoinRow = 7, .Right = 22, .Bottom = 11,
    .TitleColumn = 10, .Title = "PROFIL"};
inline constexpr Panel ColourTablePanel{.Left = 63, .Top = 5, .JoinRow = 7, .Right = 77, .Bottom = 24,
    .TitleColumn = 65, .Title = "FARBTABELLE"};
inline constexpr Panel SettingsPanel{.Left = 25, .Top = 5, .JoinRow = 7, .Right = 60, .Bottom = 16,
    .TitleColumn = 34, .Title = "FARBEINSTELLUNGEN"};
inline constexpr Panel RulesPanel{.Left = 25, .Top = 17, .JoinRow = 19, .Right = 60, .Bottom = 24,
    .TitleColumn = 27, .Title = "BESTIMMUNGEN FÜR FARBZUWEISUNGEN"_cp};

// The buttons below the profile panel: boxes over columns 4 to 22, three rows from Top; each but the
// first shares its top line with the one above.
struct Button {
  int Top;
  std::string_view Text;
  bool JoinedAbove;
};

inline constexpr std::array<std::string_view, ProfileCount> ProfileNames = {"STANDARD", "PROFIL 1", "PROFIL 2"};

inline constexpr Button ActivateButton{12, "AKTIVIEREN", false};
inline constexpr Button EditButton{14, "BEARBEITEN", true};
inline constexpr Button ConfirmButton{16, "BESTÄTIGEN"_cp, true};

inline constexpr std::string_view RuleText =
    "Würmer verschieden | Rand/Flächevon schwarz bis hellgrau | Rand <> Fläche | Wurm weder Rand noch"
    "Fläche | Block/Zahlen <> Fläche"_cp;

// The settings lines, in the field order of a profile.
inline constexpr std::array<std::string_view, 6> SettingsLabels = {
    "Wurmfarbe 1  : ", "Wurmfarbe 2  : ", "Ziffernfarbe : ",
    "Blockfarbe   : ", "Randfarbe    : ", "Flächenfarbe : "_cp,
};
inline constexpr std::array<uint8_t ColourProfile::*, 6> SettingsFields = {
    &ColourProfile::Worm1,  &ColourProfile::Worm2,  &ColourProfile::Digits,
    &ColourProfile::Blocks, &ColourProfile::Border, &ColourProfile::Field,
};
inline constexpr int SettingsFirstRow = 9;
inline constexpr int LabelColumn = 28;
inline constexpr int NameColumn = 43;
inline constexpr int NameEndColumn = 58;
inline constexpr int ColourTableFirstRow = 8;

// Click areas. They were laid out for a driver that reports the top left pixel of the cell under
// the pointer, so a few bands are narrower than their rows.

inline constexpr std::array<ClickArea, ProfileCount> ProfileAreas = {{
    {35, 50, 160, 60}, {35, 60, 160, 65}, {35, 70, 160, 80},
}};
inline constexpr ClickArea ActivateArea{30, 90, 165, 100};
inline constexpr ClickArea EditArea{30, 105, 165, 115};
inline constexpr ClickArea ConfirmArea{30, 120, 165, 130};
// Settings line k lies between SettingsBands[k] and SettingsBands[k + 1].
inline constexpr int SettingsAreaLeft = 210;
inline constexpr int SettingsAreaRight = 450;
inline constexpr std::array<int, 7> SettingsBands = {60, 65, 75, 85, 95, 100, 110};
// Colour c of the table lies between ColourBands[c] and ColourBands[c + 1].
inline constexpr int ColourAreaLeft = 500;
inline constexpr int ColourAreaRight = 605;
inline constexpr std::array<int, ColourCount + 1> ColourBands = {50,  60,  70,  75,  85,  90,  100, 105, 115,
                                                          125, 130, 140, 145, 155, 165, 175, 180};

}  // namespace zz::options
