#include "menus/password_entry.h"

#include <optional>

#include "game/level_passwords.h"
#include "game/run_game.h"
#include "platform/colours.h"
#include "platform/cp437.h"
#include "game/game_context.h"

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
void ReadEntry(ScreenContext& screen, PasswordEntryState& state) {
  Console& console = screen.console;
  console.TextColor(Colour::LightMagenta);
  SetCursorVisible(screen, true);
  console.Window(FieldLeft, FieldRow, FieldRight, FieldRow);
  std::optional<int32_t> value = ParseNumber(console.ReadLine(EntryLength));
  if (value)
    SearchPasswords(state, *value);
  else
    state.MatchIndex = 0;
  SetCursorVisible(screen, false);
  console.Window(1, 1, 80, 25);
}

enum class ButtonLook { Ready, Busy };

// Draws the two buttons.
void PasswordButtons(ScreenContext& screen, ButtonLook look) {
  Console& console = screen.console;
  int colour = look == ButtonLook::Ready ? Colour::LightGreen : Colour::White;
  console.TextColor(colour);
  DrawBox(screen, 20, 21, 35, 23, colour);
  WriteAt(console, 24, 22, "EINGEBEN");
  DrawBox(screen, 44, 21, 60, 23, colour);
  WriteAt(console, 48, 22, "HAUPTMENÜ"_cp);
}

void OpenEntry(ScreenContext& screen, PasswordEntryState& state) {
  MouseHide(screen);
  PasswordButtons(screen, ButtonLook::Busy);
  PasswordPrompt(screen, state, PromptLook::Entry);
  PasswordButtons(screen, ButtonLook::Ready);
  PasswordPrompt(screen, state, PromptLook::Normal);
  MouseShow(screen);
}

// The screen is made for the mouse; Enter and Esc stand in for its two buttons, so that the player is
// never shut in where the mouse reports nothing (a terminal cannot tell whether a mouse is there).
struct Request {
  bool Entry = false;
  bool Leave = false;
};

Request PollRequest(ScreenContext& screen) {
  MouseRead(screen);
  Request clicked = {LeftClickIn(screen.mouse, EnterButton), LeftClickIn(screen.mouse, MenuButton)};
  if (clicked.Entry || clicked.Leave || !screen.console.KeyPressed()) return clicked;
  uint8_t key = screen.console.ReadKey();
  return {key == KeyCode::Enter, key == KeyCode::Escape};
}

// The keys that stand in for the buttons are named under them.
void WriteKeyHints(ScreenContext& screen) {
  Console& console = screen.console;
  console.TextColor(Colour::LightGrey);
  WriteAt(console, 24, 24, "<ENTER>");
  WriteAt(console, 50, 24, "<ESC>");
}

void StartGameAt(GameContext& game, int32_t passwordIndex) {
  if (passwordIndex < 1 || passwordIndex > 9) return;
  // Passwords 2 to 9 are accepted, but only level 10 lies within the game's levels.
  int level = 10 * passwordIndex;
  if (level <= LevelCount) {
    game.StartLevel = static_cast<uint8_t>(level);
    RunGame(game);
  }
  game.StartLevel = 1;
}

}  // namespace

void PasswordPrompt(ScreenContext& screen, PasswordEntryState& state, PromptLook look) {
  Console& console = screen.console;
  int colour = look == PromptLook::Entry ? Colour::Yellow : Colour::White;
  console.TextColor(colour);
  DrawBox(screen, 20, 10, 60, 12, colour);
  WriteAt(console, 24, 11, "BITTE GEBEN SIE IHR PASSWORT EIN!");
  DrawBox(screen, 30, 15, 50, 17, colour);
  WriteAt(console, 33, 16, ">>");
  if (look == PromptLook::Entry) ReadEntry(screen, state);
}

void PasswordEntryScreen(GameContext& game) {
  ResetScreen(game, Colour::Black, Colour::White);
  SetCursorVisible(game, false);
  DrawBox(game, 1, 1, 80, 25, Colour::White);
  DrawBox(game, 25, 5, 56, 7, Colour::White);
  WriteAt(game.console, 33, 6, "PASSWORT-EINGABE");
  PasswordEntryState state;
  PasswordPrompt(game, state, PromptLook::Normal);
  PasswordButtons(game, ButtonLook::Ready);
  WriteKeyHints(game);
  MouseShow(game);
  Request request;
  do {
    request = PollRequest(game);
    if (request.Entry) OpenEntry(game, state);
  } while (!request.Leave && !state.Matched);
  MouseHide(game);
  StartGameAt(game, state.MatchIndex);
}

}  // namespace zz
