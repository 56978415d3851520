#include "menus/options_menu.h"

#include <optional>
#include <string>

#include "platform/colours.h"
#include "platform/cp437.h"
#include "platform/keys.h"
#include "game/game_context.h"

namespace zz {

const std::array<std::string_view, ColourCount> ColourNames = {
    "schwarz"_cp, "blau"_cp,       "grün"_cp,    "cyan"_cp,     "rot"_cp,     "lila"_cp,
    "braun"_cp,   "hellgrau"_cp,   "dunkelgrau"_cp, "hellblau"_cp, "hellgrün"_cp, "hellcyan"_cp,
    "hellrot"_cp, "hellviolett"_cp, "gelb"_cp,   "weiß"_cp,
};

namespace {

// A panel is white, and light green while it is the one being worked in.
constexpr int Normal = Colour::White;
constexpr int Highlighted = Colour::LightGreen;

// A frame with a title box on top, the two joined where they share a line.
struct Panel {
  int Left, Top, JoinRow, Right, Bottom;
  int TitleColumn;
  std::string_view Title;
};

constexpr Panel ProfilePanel{.Left = 4, .Top = 5, .JoinRow = 7, .Right = 22, .Bottom = 11, .TitleColumn = 10,
    .Title = "PROFIL"};
constexpr Panel ColourTablePanel{.Left = 63, .Top = 5, .JoinRow = 7, .Right = 77, .Bottom = 24, .TitleColumn = 65,
    .Title = "FARBTABELLE"};
constexpr Panel SettingsPanel{.Left = 25, .Top = 5, .JoinRow = 7, .Right = 60, .Bottom = 16, .TitleColumn = 34,
    .Title = "FARBEINSTELLUNGEN"};
constexpr Panel RulesPanel{.Left = 25, .Top = 17, .JoinRow = 19, .Right = 60, .Bottom = 24, .TitleColumn = 27,
    .Title = "BESTIMMUNGEN FÜR FARBZUWEISUNGEN"_cp};

// The buttons below the profile panel: boxes over columns 4 to 22, three rows from Top; each but the
// first shares its top line with the one above.
struct Button {
  int Top;
  std::string_view Text;
  bool JoinedAbove;
};

constexpr std::array<std::string_view, ProfileCount> ProfileNames = {"STANDARD", "PROFIL 1", "PROFIL 2"};

constexpr Button ActivateButton{12, "AKTIVIEREN", false};
constexpr Button EditButton{14, "BEARBEITEN", true};
constexpr Button ConfirmButton{16, "BESTÄTIGEN"_cp, true};

constexpr std::string_view RuleText =
    "Würmer verschieden | Rand/Flächevon schwarz bis hellgrau | Rand <> Fläche | Wurm weder Rand noch"
    "Fläche | Block/Zahlen <> Fläche"_cp;

// The settings lines, in the field order of a profile.
constexpr std::array<std::string_view, 6> SettingsLabels = {
    "Wurmfarbe 1  : ", "Wurmfarbe 2  : ", "Ziffernfarbe : ",
    "Blockfarbe   : ", "Randfarbe    : ", "Flächenfarbe : "_cp,
};
constexpr std::array<uint8_t ColourProfile::*, 6> SettingsFields = {
    &ColourProfile::Worm1,  &ColourProfile::Worm2,  &ColourProfile::Digits,
    &ColourProfile::Blocks, &ColourProfile::Border, &ColourProfile::Field,
};
constexpr int SettingsFirstRow = 9;
constexpr int LabelColumn = 28;
constexpr int NameColumn = 43;
constexpr int NameEndColumn = 58;
constexpr int ColourTableFirstRow = 8;

// Click areas. They were laid out for a driver that reports the top left pixel of the cell under
// the pointer, so a few bands are narrower than their rows.

constexpr std::array<ClickArea, ProfileCount> ProfileAreas = {{
    {35, 50, 160, 60}, {35, 60, 160, 65}, {35, 70, 160, 80},
}};
constexpr ClickArea ActivateArea{30, 90, 165, 100};
constexpr ClickArea EditArea{30, 105, 165, 115};
constexpr ClickArea ConfirmArea{30, 120, 165, 130};
// Settings line k lies between SettingsBands[k] and SettingsBands[k + 1].
constexpr int SettingsAreaLeft = 210;
constexpr int SettingsAreaRight = 450;
constexpr std::array<int, 7> SettingsBands = {60, 65, 75, 85, 95, 100, 110};
// Colour c of the table lies between ColourBands[c] and ColourBands[c + 1].
constexpr int ColourAreaLeft = 500;
constexpr int ColourAreaRight = 605;
constexpr std::array<int, ColourCount + 1> ColourBands = {50,  60,  70,  75,  85,  90,  100, 105, 115,
                                                          125, 130, 140, 145, 155, 165, 175, 180};

// What a click in the profile panel asks for.
enum class Choice { Profile0, Profile1, Profile2, Activate, Edit };

Choice ProfileChoice(int profile) { return static_cast<Choice>(profile); }
bool IsProfileChoice(Choice choice) { return choice <= Choice::Profile2; }

struct MenuState {
  bool ConfirmAllowed = false;  // BESTÄTIGEN accepts a click
  int MarkedLine = 0;           // the settings line the keyboard works on
};

// Without a mouse driver the menu could not be left at all, so only then it reads keys.
bool KeysInsteadOfMouse(GameContext& game) { return !game.machine.Mouse().Installed(); }

void DrawPanel(GameContext& game, const Panel& panel, int colour) {
  DrawBox(game, panel.Left, panel.Top, panel.Right, panel.JoinRow, colour);
  DrawBox(game, panel.Left, panel.JoinRow, panel.Right, panel.Bottom, colour);
  DrawBoxJoins(game, panel.Left, panel.Right, panel.JoinRow, colour);
  WriteAt(game.console, panel.TitleColumn, panel.Top + 1, colour, panel.Title);
}

void DrawColourTableBox(GameContext& game, int colour) { DrawPanel(game, ColourTablePanel, colour); }
void DrawColourSettingsBox(GameContext& game, int colour) { DrawPanel(game, SettingsPanel, colour); }

void DrawButton(GameContext& game, const Button& button, int textColour) {
  DrawBox(game, 4, button.Top, 22, button.Top + 2, Colour::White);
  WriteAt(game.console, 8, button.Top + 1, textColour, button.Text);
  if (!button.JoinedAbove) return;
  DrawBoxJoins(game, 4, 22, button.Top, Colour::White);
}

void DrawConfirmButton(GameContext& game, const MenuState& menu) {
  DrawButton(game, ConfirmButton, menu.ConfirmAllowed ? Colour::Yellow : Colour::LightGrey);
}

// The active profile's name sits on a red bar; a damaged profile number shows no names at all.
void DrawProfileSelector(GameContext& game) {
  uint8_t active = game.colours.ActiveProfile;
  if (active >= ProfileCount) return;
  for (int profile = 0; profile < ProfileCount; ++profile) {
    int row = 8 + profile;
    if (profile == active) {
      game.console.TextBackground(Colour::Red);
      WriteAt(game.console, 6, row, Colour::White, "   " + std::string(ProfileNames[profile]) + "    ");
      game.console.TextBackground(Colour::Black);
    } else
      WriteAt(game.console, 9, row, Colour::White, ProfileNames[profile]);
  }
}

void DrawColourTable(GameContext& game) {
  for (int colour = 0; colour < ColourCount; ++colour) {
    int length = static_cast<int>(ColourNames[colour].size());
    game.console.GotoXY(70 - length / 2, ColourTableFirstRow + colour);
    WriteColourName(game, static_cast<uint8_t>(colour));
  }
}

void DrawRules(GameContext& game) {
  DrawPanel(game, RulesPanel, Colour::White);
  Console& console = game.console;
  console.Window(27, 20, 58, 23);
  console.TextColor(Colour::White);
  console.Write(RuleText);
  console.Window(1, 1, 80, 25);
}

void DrawSettingsLines(GameContext& game) {
  for (int line = 0; line < 6; ++line) {
    int row = SettingsFirstRow + line;
    WriteAt(game.console, LabelColumn, row, Colour::White, SettingsLabels[line]);
    game.console.GotoXY(NameColumn, row);
    WriteColourName(game, game.colours.ActiveColours.*SettingsFields[line]);
  }
}

// Without a mouse the player is told on the screen which keys stand in for it.
enum class Mode { Browsing, Editing, Picking };

void DrawKeyHelp(GameContext& game, Mode mode) {
  if (!KeysInsteadOfMouse(game)) return;
  std::array<std::string_view, 3> lines;
  if (mode == Mode::Browsing)
    lines = {"↑↓    Profil wechseln"_cp, "A     aktivieren", game.colours.ActiveProfile != 0 ? "B     bearbeiten" : ""};
  else if (mode == Mode::Editing)
    lines = {"↑↓    Zeile wählen"_cp, "Enter Farbe ändern"_cp, "B     bestätigen"_cp};
  else
    lines = {"↑↓    Farbe wählen"_cp, "Enter übernehmen"_cp, ""};
  Console& console = game.console;
  console.Window(3, 20, 24, 23);
  console.TextColor(Colour::LightGrey);
  console.TextBackground(Colour::Black);
  console.ClearWindow();
  console.Write("Ohne Maus:");
  for (int row = 0; row < 3; ++row) {
    console.GotoXY(1, row + 2);
    console.Write(lines[row]);
  }
  console.Window(1, 1, 80, 25);
}

// The keyboard's marks: one before the marked settings line, two around the marked colour.
void MarkSettingsLine(GameContext& game, int line, bool shown) {
  PutCell(game, 26, SettingsFirstRow + line, Colour::White, Colour::Black, shown ? 16 : ' ');
}

void MarkColour(GameContext& game, int colour, bool shown) {
  PutCell(game, 64, ColourTableFirstRow + colour, Colour::White, Colour::Black, shown ? 16 : ' ');
  PutCell(game, 76, ColourTableFirstRow + colour, Colour::White, Colour::Black, shown ? 17 : ' ');
}

void DrawOptionsScreen(GameContext& game) {
  ResetScreen(game, Colour::Black, Colour::LightCyan);
  SetCursorVisible(game, false);
  DrawBox(game, 1, 1, 80, 25, Colour::White);
  DrawBox(game, 13, 2, 67, 4, Colour::White);
  WriteAt(game.console, 29, 3, Colour::LightCyan, "*** OPTIONEN - MENÜ ***"_cp);
  DrawColourTableBox(game, Normal);
  DrawColourTable(game);
  DrawRules(game);
  DrawColourSettingsBox(game, Normal);
  DrawSettingsLines(game);
  DrawPanel(game, ProfilePanel, Colour::White);
  DrawProfileSelector(game);
  DrawButton(game, ActivateButton, Colour::Yellow);
  if (game.colours.ActiveProfile != 0) DrawButton(game, EditButton, Colour::Yellow);
  DrawKeyHelp(game, Mode::Browsing);
}

// One pass of a waiting loop: the mouse is read; without a driver the next key is read too: its
// code, or 0 and the scan code of an extended key, or nothing.
std::optional<Keystroke> PollInput(GameContext& game) {
  MouseRead(game);
  Console& console = game.console;
  if (!KeysInsteadOfMouse(game) || !console.KeyPressed()) return std::nullopt;
  uint8_t code = console.ReadKey();
  if (code == 0) return Keystroke{0, console.ReadKey()};
  return Keystroke{code, 0};
}

// The band a left click falls in, of the bands between bounds[i] and bounds[i + 1] over left..right.
template <size_t N>
std::optional<int> ClickedBand(const MouseState& mouse, int left, int right, const std::array<int, N>& bounds) {
  for (size_t band = 0; band + 1 < N; ++band)
    if (LeftClickIn(mouse, {left, bounds[band], right, bounds[band + 1]})) return static_cast<int>(band);
  return std::nullopt;
}

bool KeyIs(Keystroke key, char letter) { return key.Ascii == letter || key.Ascii == letter - 'A' + 'a'; }

int Wrapped(int value, int count) { return (value % count + count) % count; }

// +1 for Down, -1 for Up, 0 for any other key.
int ArrowStep(Keystroke key) {
  if (key.Ascii != 0) return 0;
  return key.Scan == Scan::Down ? 1 : key.Scan == Scan::Up ? -1 : 0;
}

bool ChoiceAllowed(GameContext& game, Choice choice) {
  uint8_t active = game.colours.ActiveProfile;
  if (IsProfileChoice(choice)) return active != static_cast<int>(choice);
  return choice == Choice::Activate || active != 0;
}

std::optional<Choice> ClickedChoice(const MouseState& mouse) {
  for (int profile = 0; profile < ProfileCount; ++profile)
    if (LeftClickIn(mouse, ProfileAreas[profile])) return ProfileChoice(profile);
  if (LeftClickIn(mouse, ActivateArea)) return Choice::Activate;
  if (LeftClickIn(mouse, EditArea)) return Choice::Edit;
  return std::nullopt;
}

// Up and Down step to the neighbouring profile, round the three; from a damaged number Down leads
// to the first and Up to the last.
std::optional<Choice> KeyedChoice(GameContext& game, Keystroke key) {
  if (KeyIs(key, 'A')) return Choice::Activate;
  if (KeyIs(key, 'B')) return Choice::Edit;
  int step = ArrowStep(key);
  if (step == 0) return std::nullopt;
  int active = game.colours.ActiveProfile;
  if (active >= ProfileCount) active = step > 0 ? -1 : ProfileCount;
  return ProfileChoice(Wrapped(active + step, ProfileCount));
}

Choice WaitForPanelChoice(GameContext& game) {
  for (;;) {
    std::optional<Keystroke> key = PollInput(game);
    std::optional<Choice> choice = key ? KeyedChoice(game, *key) : ClickedChoice(game.mouse);
    if (choice && ChoiceAllowed(game, *choice)) return *choice;
  }
}

uint8_t& ColourField(ColourProfile& profile, int line) { return profile.*SettingsFields[line]; }

// PickColour's wait: a click on a name in the colour table, or Enter on the marked colour.
uint8_t WaitForColour(GameContext& game, uint8_t current) {
  int marked = current < ColourCount ? current : 0;
  if (KeysInsteadOfMouse(game)) MarkColour(game, marked, true);
  for (;;) {
    std::optional<Keystroke> key = PollInput(game);
    if (!key) {
      std::optional<int> clicked = ClickedBand(game.mouse, ColourAreaLeft, ColourAreaRight, ColourBands);
      if (clicked) return static_cast<uint8_t>(*clicked);
    } else if (key->Ascii == KeyCode::Enter) {
      MarkColour(game, marked, false);
      return static_cast<uint8_t>(marked);
    } else if (int step = ArrowStep(*key); step != 0) {
      MarkColour(game, marked, false);
      marked = Wrapped(marked + step, ColourCount);
      MarkColour(game, marked, true);
    }
  }
}

uint8_t PickColour(GameContext& game, MenuState& menu, uint8_t current) {
  MouseHide(game);
  DrawColourSettingsBox(game, Normal);
  DrawColourTableBox(game, Highlighted);
  bool confirmAllowed = menu.ConfirmAllowed;
  menu.ConfirmAllowed = false;
  DrawConfirmButton(game, menu);
  DrawKeyHelp(game, Mode::Picking);
  MouseShow(game);
  uint8_t colour = WaitForColour(game, current);
  MouseHide(game);
  DrawColourSettingsBox(game, Highlighted);
  DrawColourTableBox(game, Normal);
  menu.ConfirmAllowed = confirmAllowed;
  DrawConfirmButton(game, menu);
  DrawKeyHelp(game, Mode::Editing);
  MouseShow(game);
  return colour;
}

void CheckColourRules(GameContext& game, MenuState& menu) {
  menu.ConfirmAllowed = ColourRulesHold(game.colours.ActiveColours);
  DrawConfirmButton(game, menu);
}

void ChangeSettingsLine(GameContext& game, MenuState& menu, int line) {
  Console& console = game.console;
  int row = SettingsFirstRow + line;
  console.Window(NameColumn, row, NameEndColumn, row);
  console.ClearWindow();
  console.Window(1, 1, 80, 25);
  ColourState& colours = game.colours;
  uint8_t colour = PickColour(game, menu, ColourField(colours.ActiveColours, line));
  ColourField(colours.ActiveColours, line) = colour;
  ColourField(colours.ProfileBuffer, line) = colour;
  console.GotoXY(NameColumn, row);
  WriteColourName(game, colour);
  CheckColourRules(game, menu);
}

// What the editing loop is asked for: a settings line to change, or the end of editing.
struct EditRequest {
  std::optional<int> Line;
  bool Confirm = false;
};

std::optional<EditRequest> KeyedEditRequest(GameContext& game, MenuState& menu, Keystroke key) {
  if (KeyIs(key, 'B') && menu.ConfirmAllowed) return EditRequest{std::nullopt, true};
  if (key.Ascii == KeyCode::Enter) return EditRequest{menu.MarkedLine, false};
  if (int step = ArrowStep(key); step != 0) {
    MarkSettingsLine(game, menu.MarkedLine, false);
    menu.MarkedLine = Wrapped(menu.MarkedLine + step, 6);
    MarkSettingsLine(game, menu.MarkedLine, true);
  }
  return std::nullopt;
}

EditRequest WaitForEditRequest(GameContext& game, MenuState& menu) {
  for (;;) {
    std::optional<Keystroke> key = PollInput(game);
    if (key) {
      std::optional<EditRequest> request = KeyedEditRequest(game, menu, *key);
      if (request) return *request;
      continue;
    }
    std::optional<int> line = ClickedBand(game.mouse, SettingsAreaLeft, SettingsAreaRight, SettingsBands);
    if (line) return {line, false};
    if (menu.ConfirmAllowed && LeftClickIn(game.mouse, ConfirmArea)) return {std::nullopt, true};
  }
}

void EditProfile(GameContext& game, MenuState& menu) {
  DrawButton(game, ActivateButton, Colour::LightGrey);
  DrawButton(game, EditButton, Colour::LightGrey);
  menu.ConfirmAllowed = true;
  DrawConfirmButton(game, menu);
  DrawColourSettingsBox(game, Highlighted);
  DrawKeyHelp(game, Mode::Editing);
  menu.MarkedLine = 0;
  if (KeysInsteadOfMouse(game)) MarkSettingsLine(game, menu.MarkedLine, true);
  MouseShow(game);
  for (;;) {
    EditRequest request = WaitForEditRequest(game, menu);
    if (request.Confirm) break;
    ChangeSettingsLine(game, menu, *request.Line);
  }
  MouseHide(game);
  SaveProfile(game.colours, game.colours.ActiveProfile);
}

}  // namespace

void WriteColourName(GameContext& game, uint8_t colour) {
  Console& console = game.console;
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

bool ColourRulesHold(const ColourProfile& c) {
  bool wormsDiffer = c.Worm1 != c.Worm2;
  bool groundIsDark = c.Border < 8 && c.Field < 8;
  bool borderIsNotField = c.Border != c.Field;
  bool wormsStandOut = c.Worm1 != c.Border && c.Worm2 != c.Border && c.Worm1 != c.Field && c.Worm2 != c.Field;
  bool itemsStandOut = c.Blocks != c.Field && c.Digits != c.Field;
  return wormsDiffer && groundIsDark && borderIsNotField && wormsStandOut && itemsStandOut;
}

void OptionsMenu(GameContext& game) {
  MenuState menu;
  for (;;) {
    LoadProfile(game.colours, game.colours.ActiveProfile);
    DrawOptionsScreen(game);
    MouseShow(game);
    Choice choice = WaitForPanelChoice(game);
    MouseHide(game);
    if (choice == Choice::Activate) break;
    if (choice == Choice::Edit)
      EditProfile(game, menu);
    else
      game.colours.ActiveProfile = static_cast<uint8_t>(choice);
  }
  SaveSettings(game.colours);
}

}  // namespace zz
