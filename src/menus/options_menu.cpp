/*
 * Runs the options menu as nested waiting loops. OptionsMenu loads and draws the active profile,
 * waits for a choice and then switches profile, hands over to EditProfile or ends. EditProfile in
 * turn lets ChangeSettingsLine alter one colour at a time through PickColour until the user
 * confirms. The loops read input through PollInput, and a waiting key takes precedence over a
 * click. ColourState carries the profile data through the calls, while MenuState holds whether
 * confirming is allowed and which line is marked.
 */
#include "menus/options_menu.h"

#include <optional>
#include <string>

#include "menus/options_drawing.h"
#include "menus/options_layout.h"
#include "platform/keys.h"
#include "screen/screen_context.h"
#include "storage/colour_profiles.h"

namespace zz {

namespace {

using namespace options;

// What a click in the profile panel asks for.
enum class Choice { Profile0, Profile1, Profile2, Activate, Edit };

// Works because the three profiles come first in Choice, with values 0 to 2; IsProfileChoice
// relies on the same order.
Choice ProfileChoice(int profile) { return static_cast<Choice>(profile); }
bool IsProfileChoice(Choice choice) { return choice <= Choice::Profile2; }

struct MenuState {
  bool ConfirmAllowed = false;  // BESTÄTIGEN accepts a click
  int MarkedLine = 0;           // the settings line the keyboard works on
};

// One pass of a waiting loop: the mouse is read, and the next key too: its code, or 0 and the scan
// code of an extended key, or nothing.
std::optional<Keystroke> PollInput(ScreenContext& screen) {
  // Read before the key on each pass: callers test screen.mouse for a click when no key comes
  // back.
  MouseRead(screen);
  Console& console = screen.console;
  if (!console.KeyPressed()) return std::nullopt;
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

// `letter` must be a capital; 'B' - 'A' + 'a' gives 'b', so both cases match.
bool KeyIs(Keystroke key, char letter) { return key.Ascii == letter || key.Ascii == letter - 'A' + 'a'; }

// The remainder of a negative number is negative or zero in C++, hence the added count: for -1 of
// 3 it is (-1 + 3) % 3 = 2.
int Wrapped(int value, int count) { return (value % count + count) % count; }

// +1 for Down, -1 for Up, 0 for any other key.
int ArrowStep(Keystroke key) {
  if (key.Ascii != 0) return 0;
  return key.Scan == Scan::Down ? 1 : key.Scan == Scan::Up ? -1 : 0;
}

bool ChoiceAllowed(const ColourState& colours, Choice choice) {
  uint8_t active = colours.ActiveProfile;
  // Choosing the profile already active is refused, which spares a reload and redraw.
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
std::optional<Choice> KeyedChoice(const ColourState& colours, Keystroke key) {
  if (KeyIs(key, 'A')) return Choice::Activate;
  if (KeyIs(key, 'B')) return Choice::Edit;
  int step = ArrowStep(key);
  if (step == 0) return std::nullopt;
  int active = colours.ActiveProfile;
  if (active >= ProfileCount) active = step > 0 ? -1 : ProfileCount;
  return ProfileChoice(Wrapped(active + step, ProfileCount));
}

Choice WaitForPanelChoice(ScreenContext& screen, const ColourState& colours) {
  for (;;) {
    std::optional<Keystroke> key = PollInput(screen);
    std::optional<Choice> choice = key ? KeyedChoice(colours, *key) : ClickedChoice(screen.mouse);
    if (choice && ChoiceAllowed(colours, *choice)) return *choice;
  }
}

uint8_t& ColourField(ColourProfile& profile, int line) { return profile.*SettingsFields[line]; }

// PickColour's wait: a click on a name in the colour table, or Enter on the marked colour.
uint8_t WaitForColour(ScreenContext& screen, uint8_t current) {
  // A damaged colour number has no row in the table, so the mark starts on colour 0.
  int marked = current < ColourCount ? current : 0;
  MarkColour(screen, marked, true);
  for (;;) {
    std::optional<Keystroke> key = PollInput(screen);
    if (!key) {
      std::optional<int> clicked = ClickedBand(screen.mouse, ColourAreaLeft, ColourAreaRight, ColourBands);
      if (clicked) {
        MarkColour(screen, marked, false);
        return static_cast<uint8_t>(*clicked);
      }
    } else if (key->Ascii == KeyCode::Enter) {
      MarkColour(screen, marked, false);
      return static_cast<uint8_t>(marked);
    } else if (int step = ArrowStep(*key); step != 0) {
      // Erased while `marked` still names the old row; after the step that position is lost.
      MarkColour(screen, marked, false);
      marked = Wrapped(marked + step, ColourCount);
      MarkColour(screen, marked, true);
    }
  }
}

// Moves the highlight from the settings to the colour table for the time of the wait, then
// restores both panels. The confirm flag is saved and cleared so that the button looks disabled
// meanwhile, and gets its earlier value back. The pointer is hidden during each redraw and shown
// while waiting.
uint8_t PickColour(ScreenContext& screen, const ColourState& colours, MenuState& menu, uint8_t current) {
  MouseHide(screen);
  DrawColourSettingsBox(screen, Normal);
  DrawColourTableBox(screen, Highlighted);
  bool confirmAllowed = menu.ConfirmAllowed;
  menu.ConfirmAllowed = false;
  DrawConfirmButton(screen, menu.ConfirmAllowed);
  DrawKeyHelp(screen, colours, Mode::Picking);
  MouseShow(screen);
  uint8_t colour = WaitForColour(screen, current);
  MouseHide(screen);
  DrawColourSettingsBox(screen, Highlighted);
  DrawColourTableBox(screen, Normal);
  menu.ConfirmAllowed = confirmAllowed;
  DrawConfirmButton(screen, menu.ConfirmAllowed);
  DrawKeyHelp(screen, colours, Mode::Editing);
  MouseShow(screen);
  return colour;
}

void CheckColourRules(ScreenContext& screen, const ColourState& colours, MenuState& menu) {
  menu.ConfirmAllowed = ColourRulesHold(colours.ActiveColours);
  DrawConfirmButton(screen, menu.ConfirmAllowed);
}

void ChangeSettingsLine(ScreenContext& screen, ColourState& colours, MenuState& menu, int line) {
  Console& console = screen.console;
  int row = SettingsFirstRow + line;
  // Blanks the 16 cells of the name, or a shorter new name would leave the end of the old one. The
  // full window must be back before PickColour draws, as its panels use screen coordinates.
  console.Window(NameColumn, row, NameEndColumn, row);
  console.ClearWindow();
  console.Window(1, 1, 80, 25);
  uint8_t colour = PickColour(screen, colours, menu, ColourField(colours.ActiveColours, line));
  ColourField(colours.ActiveColours, line) = colour;
  ColourField(colours.ProfileBuffer, line) = colour;
  console.GotoXY(NameColumn, row);
  WriteColourName(screen.console, colour);
  // Replaces the flag PickColour restored with one that fits the new colour.
  CheckColourRules(screen, colours, menu);
}

// What the editing loop is asked for: a settings line to change, or the end of editing.
struct EditRequest {
  // Holds a value whenever Confirm is false; EditProfile dereferences it on that condition.
  std::optional<int> Line;
  bool Confirm = false;
};

void MoveLineMark(ScreenContext& screen, MenuState& menu, int line) {
  MarkSettingsLine(screen, menu.MarkedLine, false);
  menu.MarkedLine = line;
  MarkSettingsLine(screen, menu.MarkedLine, true);
}

std::optional<EditRequest> KeyedEditRequest(ScreenContext& screen, MenuState& menu, Keystroke key) {
  // While confirming is locked, B falls through to the end, being neither Enter nor an arrow.
  if (KeyIs(key, 'B') && menu.ConfirmAllowed) return EditRequest{std::nullopt, true};
  if (key.Ascii == KeyCode::Enter) return EditRequest{menu.MarkedLine, false};
  if (int step = ArrowStep(key); step != 0) MoveLineMark(screen, menu, Wrapped(menu.MarkedLine + step, 6));
  return std::nullopt;
}

EditRequest WaitForEditRequest(ScreenContext& screen, MenuState& menu) {
  for (;;) {
    std::optional<Keystroke> key = PollInput(screen);
    if (key) {
      std::optional<EditRequest> request = KeyedEditRequest(screen, menu, *key);
      if (request) return *request;
      continue;
    }
    std::optional<int> line = ClickedBand(screen.mouse, SettingsAreaLeft, SettingsAreaRight, SettingsBands);
    if (line) {
      MoveLineMark(screen, menu, *line);  // the keys' mark follows the click
      return {line, false};
    }
    if (menu.ConfirmAllowed && LeftClickIn(screen.mouse, ConfirmArea)) return {std::nullopt, true};
  }
}

void EditProfile(ScreenContext& screen, ColourState& colours, MenuState& menu) {
  DrawButton(screen, ActivateButton, Colour::LightGrey);
  DrawButton(screen, EditButton, Colour::LightGrey);
  // Starts allowed, so an unchanged profile can be confirmed at once; the rules are checked after
  // each colour picked. Confirming is the only way out of the loop.
  menu.ConfirmAllowed = true;
  DrawConfirmButton(screen, menu.ConfirmAllowed);
  DrawColourSettingsBox(screen, Highlighted);
  DrawKeyHelp(screen, colours, Mode::Editing);
  menu.MarkedLine = 0;
  MarkSettingsLine(screen, menu.MarkedLine, true);
  MouseShow(screen);
  for (;;) {
    EditRequest request = WaitForEditRequest(screen, menu);
    if (request.Confirm) break;
    ChangeSettingsLine(screen, colours, menu, *request.Line);
  }
  MouseHide(screen);
  // The panels, buttons and line mark keep their editing look here; OptionsMenu redraws the whole
  // screen next.
  SaveProfile(colours, colours.ActiveProfile);
}

}  // namespace

bool ColourRulesHold(const ColourProfile& c) {
  bool wormsDiffer = c.Worm1 != c.Worm2;
  bool groundIsDark = c.Border < 8 && c.Field < 8;
  bool borderIsNotField = c.Border != c.Field;
  bool wormsStandOut = c.Worm1 != c.Border && c.Worm2 != c.Border && c.Worm1 != c.Field && c.Worm2 != c.Field;
  // Blocks and digits are compared with the field alone; they may share the border's or a worm's
  // colour.
  bool itemsStandOut = c.Blocks != c.Field && c.Digits != c.Field;
  return wormsDiffer && groundIsDark && borderIsNotField && wormsStandOut && itemsStandOut;
}

void OptionsMenu(ScreenContext& screen, ColourState& colours) {
  MenuState menu;
  for (;;) {
    // Loaded on each pass, so that a newly chosen number takes effect before the settings lines
    // are drawn.
    LoadProfile(colours, colours.ActiveProfile);
    DrawOptionsScreen(screen, colours);
    MouseShow(screen);
    Choice choice = WaitForPanelChoice(screen, colours);
    MouseHide(screen);
    if (choice == Choice::Activate) break;
    if (choice == Choice::Edit)
      EditProfile(screen, colours, menu);
    else
      colours.ActiveProfile = static_cast<uint8_t>(choice);
  }
  // Reached only through Activate; edited colours were already handed to SaveProfile by
  // EditProfile.
  SaveSettings(colours);
}

}  // namespace zz
