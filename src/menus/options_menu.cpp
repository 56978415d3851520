#include "menus/options_menu.h"

#include <optional>
#include <string>

#include "platform/cp437.h"
#include "platform/keys.h"
#include "startup/program.h"

namespace zz {

const std::array<std::string_view, ColourCount> ColourNames = {
    "schwarz"_cp, "blau"_cp,       "grün"_cp,    "cyan"_cp,     "rot"_cp,     "lila"_cp,
    "braun"_cp,   "hellgrau"_cp,   "dunkelgrau"_cp, "hellblau"_cp, "hellgrün"_cp, "hellcyan"_cp,
    "hellrot"_cp, "hellviolett"_cp, "gelb"_cp,   "weiß"_cp,
};

namespace {

constexpr int Black = 0;
constexpr int Red = 4;
constexpr int LightGrey = 7;
constexpr int LightGreen = 10;
constexpr int LightCyan = 11;
constexpr int Yellow = 14;
constexpr int White = 15;
// A panel is white, and light green while it is the one being worked in.
constexpr int Normal = White;
constexpr int Highlighted = LightGreen;

// A frame with a title box on top, the two joined where they share a line.
struct Panel {
  int Left, Top, JoinRow, Right, Bottom;
  int TitleColumn;
  std::string_view Title;
};

constexpr Panel ProfilePanel{4, 5, 7, 22, 11, 10, "PROFIL"};
constexpr Panel ColourTablePanel{63, 5, 7, 77, 24, 65, "FARBTABELLE"};
constexpr Panel SettingsPanel{25, 5, 7, 60, 16, 34, "FARBEINSTELLUNGEN"};
constexpr Panel RulesPanel{25, 17, 19, 60, 24, 27, "BESTIMMUNGEN FÜR FARBZUWEISUNGEN"_cp};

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

// Texts are written on black unless a background is given; black is the background afterwards.
void WriteAt(Program& program, int column, int row, int colour, std::string_view text, int background = Black) {
  Console& console = program.console;
  console.TextColor(colour);
  console.TextBackground(background);
  console.GotoXY(column, row);
  console.Write(text);
  console.TextBackground(Black);
}

void DrawPanel(Program& program, const Panel& panel, int colour) {
  DrawBox(program, panel.Left, panel.Top, panel.Right, panel.JoinRow, colour);
  DrawBox(program, panel.Left, panel.JoinRow, panel.Right, panel.Bottom, colour);
  PutCell(program, panel.Left, panel.JoinRow, colour, Black, BoxChar::JoinLeft);
  PutCell(program, panel.Right, panel.JoinRow, colour, Black, BoxChar::JoinRight);
  WriteAt(program, panel.TitleColumn, panel.Top + 1, colour, panel.Title);
}

void DrawColourTableBox(Program& program, int colour) { DrawPanel(program, ColourTablePanel, colour); }
void DrawColourSettingsBox(Program& program, int colour) { DrawPanel(program, SettingsPanel, colour); }

void DrawButton(Program& program, const Button& button, int textColour) {
  DrawBox(program, 4, button.Top, 22, button.Top + 2, White);
  WriteAt(program, 8, button.Top + 1, textColour, button.Text);
  if (!button.JoinedAbove) return;
  PutCell(program, 4, button.Top, White, Black, BoxChar::JoinLeft);
  PutCell(program, 22, button.Top, White, Black, BoxChar::JoinRight);
}

void DrawConfirmButton(Program& program, const MenuState& menu) {
  DrawButton(program, ConfirmButton, menu.ConfirmAllowed ? Yellow : LightGrey);
}

// The active profile's name sits on a red bar; a damaged profile number shows no names at all.
void DrawProfileSelector(Program& program) {
  uint8_t active = program.colours.ActiveProfile;
  if (active >= ProfileCount) return;
  for (int profile = 0; profile < ProfileCount; ++profile) {
    int row = 8 + profile;
    if (profile == active)
      WriteAt(program, 6, row, White, "   " + std::string(ProfileNames[profile]) + "    ", Red);
    else
      WriteAt(program, 9, row, White, ProfileNames[profile]);
  }
}

void DrawColourTable(Program& program) {
  for (int colour = 0; colour < ColourCount; ++colour) {
    int length = static_cast<int>(ColourNames[colour].size());
    program.console.GotoXY(70 - length / 2, ColourTableFirstRow + colour);
    WriteColourName(program, static_cast<uint8_t>(colour));
  }
}

void DrawRules(Program& program) {
  DrawPanel(program, RulesPanel, White);
  Console& console = program.console;
  console.Window(27, 20, 58, 23);
  console.TextColor(White);
  console.Write(RuleText);
  console.Window(1, 1, 80, 25);
}

void DrawSettingsLines(Program& program) {
  for (int line = 0; line < 6; ++line) {
    int row = SettingsFirstRow + line;
    WriteAt(program, LabelColumn, row, White, SettingsLabels[line]);
    program.console.GotoXY(NameColumn, row);
    WriteColourName(program, program.colours.ActiveColours.*SettingsFields[line]);
  }
}

// The player is told on the screen which keys stand in for the mouse: where a terminal reports no
// mouse, they are the only way.
enum class Mode { Browsing, Editing, Picking };

void DrawKeyHelp(Program& program, Mode mode) {
  std::array<std::string_view, 3> lines;
  if (mode == Mode::Browsing)
    lines = {"↑↓    Profil wechseln"_cp, "A     aktivieren", program.colours.ActiveProfile != 0 ? "B     bearbeiten" : ""};
  else if (mode == Mode::Editing)
    lines = {"↑↓    Zeile wählen"_cp, "Enter Farbe ändern"_cp, "B     bestätigen"_cp};
  else
    lines = {"↑↓    Farbe wählen"_cp, "Enter übernehmen"_cp, ""};
  Console& console = program.console;
  console.Window(3, 20, 24, 23);
  console.TextColor(LightGrey);
  console.TextBackground(Black);
  console.ClearWindow();
  console.Write("Ohne Maus:");
  for (int row = 0; row < 3; ++row) {
    console.GotoXY(1, row + 2);
    console.Write(lines[row]);
  }
  console.Window(1, 1, 80, 25);
}

// The keyboard's marks: one before the marked settings line, two around the marked colour.
void MarkSettingsLine(Program& program, int line, bool shown) {
  PutCell(program, 26, SettingsFirstRow + line, White, Black, shown ? 16 : ' ');
}

void MarkColour(Program& program, int colour, bool shown) {
  PutCell(program, 64, ColourTableFirstRow + colour, White, Black, shown ? 16 : ' ');
  PutCell(program, 76, ColourTableFirstRow + colour, White, Black, shown ? 17 : ' ');
}

void DrawOptionsScreen(Program& program) {
  ResetScreen(program, Black, LightCyan);
  SetCursorVisible(program, false);
  DrawBox(program, 1, 1, 80, 25, White);
  DrawBox(program, 13, 2, 67, 4, White);
  WriteAt(program, 29, 3, LightCyan, "*** OPTIONEN - MENÜ ***"_cp);
  DrawColourTableBox(program, Normal);
  DrawColourTable(program);
  DrawRules(program);
  DrawColourSettingsBox(program, Normal);
  DrawSettingsLines(program);
  DrawPanel(program, ProfilePanel, White);
  DrawProfileSelector(program);
  DrawButton(program, ActivateButton, Yellow);
  if (program.colours.ActiveProfile != 0) DrawButton(program, EditButton, Yellow);
  DrawKeyHelp(program, Mode::Browsing);
}

// One pass of a waiting loop: the mouse is read, and the next key too: its
// code, or 256 plus the scan code of an extended key, or nothing.
std::optional<int> PollInput(Program& program) {
  MouseRead(program);
  Console& console = program.console;
  if (!console.KeyPressed()) return std::nullopt;
  uint8_t code = console.ReadKey();
  if (code == 0) return 256 + console.ReadKey();
  return code;
}

// The band a left click falls in, of the bands between bounds[i] and bounds[i + 1] over left..right.
template <size_t N>
std::optional<int> ClickedBand(const MouseState& mouse, int left, int right, const std::array<int, N>& bounds) {
  for (size_t band = 0; band + 1 < N; ++band)
    if (LeftClickIn(mouse, {left, bounds[band], right, bounds[band + 1]})) return static_cast<int>(band);
  return std::nullopt;
}

bool KeyIs(int key, char letter) { return key == letter || key == letter - 'A' + 'a'; }

int Wrapped(int value, int count) { return (value % count + count) % count; }

// +1 for Down, -1 for Up, 0 for any other key.
int ArrowStep(int key) { return key == 256 + Scan::Down ? 1 : key == 256 + Scan::Up ? -1 : 0; }

bool ChoiceAllowed(Program& program, Choice choice) {
  uint8_t active = program.colours.ActiveProfile;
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
std::optional<Choice> KeyedChoice(Program& program, int key) {
  if (KeyIs(key, 'A')) return Choice::Activate;
  if (KeyIs(key, 'B')) return Choice::Edit;
  int step = ArrowStep(key);
  if (step == 0) return std::nullopt;
  int active = program.colours.ActiveProfile;
  if (active >= ProfileCount) active = step > 0 ? -1 : ProfileCount;
  return ProfileChoice(Wrapped(active + step, ProfileCount));
}

Choice WaitForPanelChoice(Program& program) {
  for (;;) {
    std::optional<int> key = PollInput(program);
    std::optional<Choice> choice = key ? KeyedChoice(program, *key) : ClickedChoice(program.mouse);
    if (choice && ChoiceAllowed(program, *choice)) return *choice;
  }
}

uint8_t& ColourField(ColourProfile& profile, int line) { return profile.*SettingsFields[line]; }

// PickColour's wait: a click on a name in the colour table, or Enter on the marked colour.
uint8_t WaitForColour(Program& program, uint8_t current) {
  int marked = current < ColourCount ? current : 0;
  MarkColour(program, marked, true);
  for (;;) {
    std::optional<int> key = PollInput(program);
    if (!key) {
      std::optional<int> clicked = ClickedBand(program.mouse, ColourAreaLeft, ColourAreaRight, ColourBands);
      if (clicked) {
        MarkColour(program, marked, false);
        return static_cast<uint8_t>(*clicked);
      }
    } else if (*key == 13) {
      MarkColour(program, marked, false);
      return static_cast<uint8_t>(marked);
    } else if (int step = ArrowStep(*key); step != 0) {
      MarkColour(program, marked, false);
      marked = Wrapped(marked + step, ColourCount);
      MarkColour(program, marked, true);
    }
  }
}

uint8_t PickColour(Program& program, MenuState& menu, uint8_t current) {
  MouseHide(program);
  DrawColourSettingsBox(program, Normal);
  DrawColourTableBox(program, Highlighted);
  bool confirmAllowed = menu.ConfirmAllowed;
  menu.ConfirmAllowed = false;
  DrawConfirmButton(program, menu);
  DrawKeyHelp(program, Mode::Picking);
  MouseShow(program);
  uint8_t colour = WaitForColour(program, current);
  MouseHide(program);
  DrawColourSettingsBox(program, Highlighted);
  DrawColourTableBox(program, Normal);
  menu.ConfirmAllowed = confirmAllowed;
  DrawConfirmButton(program, menu);
  DrawKeyHelp(program, Mode::Editing);
  MouseShow(program);
  return colour;
}

void CheckColourRules(Program& program, MenuState& menu) {
  menu.ConfirmAllowed = ColourRulesHold(program.colours.ActiveColours);
  DrawConfirmButton(program, menu);
}

void ChangeSettingsLine(Program& program, MenuState& menu, int line) {
  Console& console = program.console;
  int row = SettingsFirstRow + line;
  console.Window(NameColumn, row, NameEndColumn, row);
  console.ClearWindow();
  console.Window(1, 1, 80, 25);
  ColourState& colours = program.colours;
  uint8_t colour = PickColour(program, menu, ColourField(colours.ActiveColours, line));
  ColourField(colours.ActiveColours, line) = colour;
  ColourField(colours.ProfileBuffer, line) = colour;
  console.GotoXY(NameColumn, row);
  WriteColourName(program, colour);
  CheckColourRules(program, menu);
}

// What the editing loop is asked for: a settings line to change, or the end of editing.
struct EditRequest {
  std::optional<int> Line;
  bool Confirm = false;
};

void MoveLineMark(Program& program, MenuState& menu, int line) {
  MarkSettingsLine(program, menu.MarkedLine, false);
  menu.MarkedLine = line;
  MarkSettingsLine(program, menu.MarkedLine, true);
}

std::optional<EditRequest> KeyedEditRequest(Program& program, MenuState& menu, int key) {
  if (KeyIs(key, 'B') && menu.ConfirmAllowed) return EditRequest{std::nullopt, true};
  if (key == 13) return EditRequest{menu.MarkedLine, false};
  if (int step = ArrowStep(key); step != 0) MoveLineMark(program, menu, Wrapped(menu.MarkedLine + step, 6));
  return std::nullopt;
}

EditRequest WaitForEditRequest(Program& program, MenuState& menu) {
  for (;;) {
    std::optional<int> key = PollInput(program);
    if (key) {
      std::optional<EditRequest> request = KeyedEditRequest(program, menu, *key);
      if (request) return *request;
      continue;
    }
    std::optional<int> line = ClickedBand(program.mouse, SettingsAreaLeft, SettingsAreaRight, SettingsBands);
    if (line) {
      MoveLineMark(program, menu, *line);  // the keys' mark follows the click
      return {line, false};
    }
    if (menu.ConfirmAllowed && LeftClickIn(program.mouse, ConfirmArea)) return {std::nullopt, true};
  }
}

void EditProfile(Program& program, MenuState& menu) {
  DrawButton(program, ActivateButton, LightGrey);
  DrawButton(program, EditButton, LightGrey);
  menu.ConfirmAllowed = true;
  DrawConfirmButton(program, menu);
  DrawColourSettingsBox(program, Highlighted);
  DrawKeyHelp(program, Mode::Editing);
  menu.MarkedLine = 0;
  MarkSettingsLine(program, menu.MarkedLine, true);
  MouseShow(program);
  for (;;) {
    EditRequest request = WaitForEditRequest(program, menu);
    if (request.Confirm) break;
    ChangeSettingsLine(program, menu, *request.Line);
  }
  MouseHide(program);
  SaveProfile(program, program.colours.ActiveProfile);
}

}  // namespace

void WriteColourName(Program& program, uint8_t colour) {
  Console& console = program.console;
  if (colour < ColourCount) {
    console.TextColor(colour);
    console.TextBackground(colour == Black ? LightGrey : Black);
    console.Write(ColourNames[colour]);
  } else {
    console.TextColor(White);
    console.TextBackground(Black);
    console.Write(std::string("ungültig ("_cp) + std::to_string(colour) + ")");
  }
  console.TextColor(White);
  console.TextBackground(Black);
}

bool ColourRulesHold(const ColourProfile& c) {
  bool wormsDiffer = c.Worm1 != c.Worm2;
  bool groundIsDark = c.Border < 8 && c.Field < 8;
  bool borderIsNotField = c.Border != c.Field;
  bool wormsStandOut = c.Worm1 != c.Border && c.Worm2 != c.Border && c.Worm1 != c.Field && c.Worm2 != c.Field;
  bool itemsStandOut = c.Blocks != c.Field && c.Digits != c.Field;
  return wormsDiffer && groundIsDark && borderIsNotField && wormsStandOut && itemsStandOut;
}

void OptionsMenu(Program& program) {
  MenuState menu;
  for (;;) {
    LoadProfile(program, program.colours.ActiveProfile);
    DrawOptionsScreen(program);
    MouseShow(program);
    Choice choice = WaitForPanelChoice(program);
    MouseHide(program);
    if (choice == Choice::Activate) break;
    if (choice == Choice::Edit)
      EditProfile(program, menu);
    else
      program.colours.ActiveProfile = static_cast<uint8_t>(choice);
  }
  SaveSettings(program);
}

}  // namespace zz
