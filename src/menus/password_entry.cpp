#include "menus/password_entry.h"

#include <optional>

#include "game/level_passwords.h"
#include "game/run_game.h"
#include "platform/cp437.h"
#include "startup/program.h"

namespace zz {

namespace {

// Only the first ten typed characters count: room for a nine-digit password and one blank or sign.
constexpr size_t EntryLength = 10;
constexpr int FieldLeft = 37;
constexpr int FieldRight = 47;
constexpr int FieldRow = 16;

// Click areas of the two buttons.
constexpr ClickArea EnterButton = {145, 160, 270, 170};
constexpr ClickArea MenuButton = {350, 160, 470, 170};

// The first table index whose password equals the value, or 9 (the last one looked at) if none does.
void SearchPasswords(PasswordEntryState& state, int32_t value) {
  int index = 1;
  while (index < 9 && LevelPasswords[index] != value) ++index;
  if (LevelPasswords[index] == value) state.Matched = true;
  state.MatchIndex = index;
}

// One typed line in the field, then its first ten characters as a number.
void ReadEntry(Program& program, PasswordEntryState& state) {
  Console& console = program.console;
  console.TextColor(13);
  SetCursorVisible(program, true);
  console.Window(FieldLeft, FieldRow, FieldRight, FieldRow);
  std::optional<int32_t> value = ParseNumber(console.ReadLine(EntryLength));
  if (value)
    SearchPasswords(state, *value);
  else
    state.MatchIndex = 0;
  SetCursorVisible(program, false);
  console.Window(1, 1, 80, 25);
}

void OpenEntry(Program& program, PasswordEntryState& state) {
  MouseHide(program);
  PasswordButtons(program, ButtonLook::Busy);
  PasswordPrompt(program, state, PromptLook::Entry);
  PasswordButtons(program, ButtonLook::Ready);
  PasswordPrompt(program, state, PromptLook::Normal);
  MouseShow(program);
}

// The screen is made for the mouse; Enter and Esc stand in for its two buttons, so that the player is
// never shut in where the mouse reports nothing (a terminal cannot tell whether a mouse is there).
struct Request {
  bool Entry = false;
  bool Leave = false;
};

Request PollRequest(Program& program) {
  MouseRead(program);
  Request clicked = {LeftClickIn(program.mouse, EnterButton), LeftClickIn(program.mouse, MenuButton)};
  if (clicked.Entry || clicked.Leave || !program.console.KeyPressed()) return clicked;
  uint8_t key = program.console.ReadKey();
  return {key == KeyCode::Enter, key == KeyCode::Escape};
}

// The keys that stand in for the buttons are named under them.
void WriteKeyHints(Program& program) {
  Console& console = program.console;
  console.TextColor(7);
  WriteAt(console, 24, 24, "<ENTER>");
  WriteAt(console, 50, 24, "<ESC>");
}

void StartGameAt(Program& program, int32_t passwordIndex) {
  if (passwordIndex < 1 || passwordIndex > 9) return;
  // Passwords 2 to 9 are accepted, but only level 10 lies within the game's levels.
  int level = 10 * passwordIndex;
  if (level <= LevelCount) {
    program.StartLevel = static_cast<uint8_t>(level);
    RunGame(program);
  }
  program.StartLevel = 1;
}

}  // namespace

void PasswordPrompt(Program& program, PasswordEntryState& state, PromptLook look) {
  Console& console = program.console;
  int colour = look == PromptLook::Entry ? 14 : 15;
  console.TextColor(colour);
  DrawBox(program, 20, 10, 60, 12, colour);
  WriteAt(console, 24, 11, "BITTE GEBEN SIE IHR PASSWORT EIN!");
  DrawBox(program, 30, 15, 50, 17, colour);
  WriteAt(console, 33, 16, ">>");
  if (look == PromptLook::Entry) ReadEntry(program, state);
}

void PasswordButtons(Program& program, ButtonLook look) {
  Console& console = program.console;
  int colour = look == ButtonLook::Ready ? 10 : 15;
  console.TextColor(colour);
  DrawBox(program, 20, 21, 35, 23, colour);
  WriteAt(console, 24, 22, "EINGEBEN");
  DrawBox(program, 44, 21, 60, 23, colour);
  WriteAt(console, 48, 22, "HAUPTMENÜ"_cp);
}

void PasswordEntryScreen(Program& program) {
  ResetScreen(program, 0, 15);
  SetCursorVisible(program, false);
  DrawBox(program, 1, 1, 80, 25, 15);
  DrawBox(program, 25, 5, 56, 7, 15);
  WriteAt(program.console, 33, 6, "PASSWORT-EINGABE");
  PasswordEntryState state;
  PasswordPrompt(program, state, PromptLook::Normal);
  PasswordButtons(program, ButtonLook::Ready);
  WriteKeyHints(program);
  MouseShow(program);
  Request request;
  do {
    request = PollRequest(program);
    if (request.Entry) OpenEntry(program, state);
  } while (!request.Leave && !state.Matched);
  MouseHide(program);
  StartGameAt(program, state.MatchIndex);
}

}  // namespace zz
