/*
 * Paints the options menu into fixed cells of an 80 by 25 text screen, with positions and texts
 * taken from the layout constants. DrawOptionsScreen builds the whole picture from a ColourState;
 * the smaller functions then repaint single parts as the user moves between browsing, editing and
 * picking. Nothing is remembered between calls, so callers erase a mark before setting the next.
 * Functions that narrow the console window set it back to the full screen before returning, since
 * cursor positions count from the window's corner.
 */
#include "menus/options_drawing.h"

#include <string>

#include "menus/options_layout.h"
#include "screen/screen_context.h"

namespace zz {

const std::array<std::string_view, ColourCount> ColourNames = {
    "schwarz"_cp, "blau"_cp,       "grün"_cp,    "cyan"_cp,     "rot"_cp,     "lila"_cp,
    "braun"_cp,   "hellgrau"_cp,   "dunkelgrau"_cp, "hellblau"_cp, "hellgrün"_cp, "hellcyan"_cp,
    "hellrot"_cp, "hellviolett"_cp, "gelb"_cp,   "weiß"_cp,
};

namespace options {

namespace {

// The two boxes share JoinRow as bottom and top line; the joins come last, because they replace
// the corners both boxes put there. Callers recolour a panel this way without rewriting its rows.
void DrawPanel(ScreenContext& screen, const Panel& panel, int colour) {
  DrawBox(screen, panel.Left, panel.Top, panel.Right, panel.JoinRow, colour);
  DrawBox(screen, panel.Left, panel.JoinRow, panel.Right, panel.Bottom, colour);
  DrawBoxJoins(screen, panel.Left, panel.Right, panel.JoinRow, colour);
  WriteAt(screen.console, panel.TitleColumn, panel.Top + 1, colour, panel.Title);
}

// The active profile's name sits on a red bar; a damaged profile number shows no names at all.
void DrawProfileSelector(ScreenContext& screen, const ColourState& colours) {
  uint8_t active = colours.ActiveProfile;
  if (active >= ProfileCount) return;
  for (int profile = 0; profile < ProfileCount; ++profile) {
    int row = 8 + profile;
    if (profile == active) {
      screen.console.TextBackground(Colour::Red);
      // The bar covers columns 6 to 20: three blanks, eight characters, four blanks. The name thus
      // starts in column 9, as the unmarked ones do.
      WriteAt(screen.console, 6, row, Colour::White, "   " + std::string(ProfileNames[profile]) + "    ");
      screen.console.TextBackground(Colour::Black);
    } else
      WriteAt(screen.console, 9, row, Colour::White, ProfileNames[profile]);
  }
}

void DrawColourTable(ScreenContext& screen) {
  for (int colour = 0; colour < ColourCount; ++colour) {
    int length = static_cast<int>(ColourNames[colour].size());
    // Centres the name on column 70, the middle of the panel; size() counts cells, since CP437
    // uses one byte per character. "hellviolett" has 11, so it starts at 70 - 5 = 65 and ends at
    // 75, leaving both mark columns free.
    screen.console.GotoXY(70 - length / 2, ColourTableFirstRow + colour);
    WriteColourName(screen.console, static_cast<uint8_t>(colour));
  }
}

void DrawRules(ScreenContext& screen) {
  DrawPanel(screen, RulesPanel, Colour::White);
  Console& console = screen.console;
  // The rule text has no line breaks and relies on wrapping in a window exactly 32 columns wide:
  // "Würmer verschieden | Rand/Fläche" fills the first row, so "von" starts the second. Another
  // width or wording shifts the later breaks.
  console.Window(27, 20, 58, 23);
  console.TextColor(Colour::White);
  console.Write(RuleText);
  console.Window(1, 1, 80, 25);
}

void DrawSettingsLines(ScreenContext& screen, const ColourState& colours) {
  for (int line = 0; line < 6; ++line) {
    int row = SettingsFirstRow + line;
    WriteAt(screen.console, LabelColumn, row, Colour::White, SettingsLabels[line]);
    screen.console.GotoXY(NameColumn, row);
    WriteColourName(screen.console, colours.ActiveColours.*SettingsFields[line]);
  }
}

}  // namespace

void DrawColourTableBox(ScreenContext& screen, int colour) { DrawPanel(screen, ColourTablePanel, colour); }

void DrawColourSettingsBox(ScreenContext& screen, int colour) { DrawPanel(screen, SettingsPanel, colour); }

void DrawButton(ScreenContext& screen, const Button& button, int textColour) {
  DrawBox(screen, 4, button.Top, 22, button.Top + 2, Colour::White);
  WriteAt(screen.console, 8, button.Top + 1, textColour, button.Text);
  if (!button.JoinedAbove) return;
  // A joined button's top line is the bottom line of the one above: BEARBEITEN starts at 14,
  // AKTIVIEREN ends at 12 + 2.
  DrawBoxJoins(screen, 4, 22, button.Top, Colour::White);
}

void DrawConfirmButton(ScreenContext& screen, bool allowed) {
  DrawButton(screen, ConfirmButton, allowed ? Colour::Yellow : Colour::LightGrey);
}

void DrawKeyHelp(ScreenContext& screen, const ColourState& colours, Mode mode) {
  std::array<std::string_view, 3> lines;
  if (mode == Mode::Browsing)
    lines = {"↑↓    Profil wechseln"_cp, "A     aktivieren", colours.ActiveProfile != 0 ? "B     bearbeiten" : ""};
  else if (mode == Mode::Editing)
    lines = {"↑↓    Zeile wählen"_cp, "Enter Farbe ändern"_cp, "B     bestätigen"_cp};
  else
    lines = {"↑↓    Farbe wählen"_cp, "Enter übernehmen"_cp, ""};
  Console& console = screen.console;
  console.Window(3, 20, 24, 23);
  console.TextColor(Colour::LightGrey);
  console.TextBackground(Colour::Black);
  // Removes the previous mode's help, which an empty or shorter line would leave standing.
  console.ClearWindow();
  console.Write("Ohne Maus:");
  for (int row = 0; row < 3; ++row) {
    // Counted from the window: row + 2 puts the lines on screen rows 21 to 23, below the heading
    // on 20.
    WriteAt(console, 1, row + 2, lines[row]);
  }
  console.Window(1, 1, 80, 25);
}

void MarkSettingsLine(ScreenContext& screen, int line, bool shown) {
  // Code 16 is the right-pointing triangle in CP437, and 17, used for colours, the left-pointing
  // one; a blank erases the mark.
  PutCell(screen, 26, SettingsFirstRow + line, Colour::White, Colour::Black, shown ? 16 : ' ');
}

void MarkColour(ScreenContext& screen, int colour, bool shown) {
  PutCell(screen, 64, ColourTableFirstRow + colour, Colour::White, Colour::Black, shown ? 16 : ' ');
  PutCell(screen, 76, ColourTableFirstRow + colour, Colour::White, Colour::Black, shown ? 17 : ' ');
}

void DrawOptionsScreen(ScreenContext& screen, const ColourState& colours) {
  ResetScreen(screen, Colour::Black, Colour::LightCyan);
  SetCursorVisible(screen, false);
  DrawBox(screen, 1, 1, 80, 25, Colour::White);
  DrawBox(screen, 13, 2, 67, 4, Colour::White);
  WriteAt(screen.console, 29, 3, Colour::LightCyan, "*** OPTIONEN - MENÜ ***"_cp);
  DrawColourTableBox(screen, Normal);
  DrawColourTable(screen);
  DrawRules(screen);
  DrawColourSettingsBox(screen, Normal);
  DrawSettingsLines(screen, colours);
  DrawPanel(screen, ProfilePanel, Colour::White);
  DrawProfileSelector(screen, colours);
  DrawButton(screen, ActivateButton, Colour::Yellow);
  // Profile 0 cannot be edited: ChoiceAllowed refuses it, so neither the button nor the key line
  // is offered.
  if (colours.ActiveProfile != 0) DrawButton(screen, EditButton, Colour::Yellow);
  DrawKeyHelp(screen, colours, Mode::Browsing);
}

}  // namespace options

void WriteColourName(Console& console, uint8_t colour) {
  if (colour < ColourCount) {
    console.TextColor(colour);
    console.TextBackground(colour == Colour::Black ? Colour::LightGrey : Colour::Black);
    console.Write(ColourNames[colour]);
  } else {
    console.TextColor(Colour::White);
    console.TextBackground(Colour::Black);
    console.Write(std::string("ungültig ("_cp) + std::to_string(colour) + ")");
  }
  console.TextColor(Colour::White);
  console.TextBackground(Colour::Black);
}

}  // namespace zz
