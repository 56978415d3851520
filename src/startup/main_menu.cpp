/*
 * Draws the main menu, polls clock, keyboard and mouse until a choice is made, and runs the screen
 * chosen. MainMenu loops over DrawMenu, which resets the MenuState, and PollOnce, which animates
 * banner and ticker and writes keys and clicks alike into Choice. Only a letter that IsHotKey
 * accepts ends the polling. After another screen returns, the menu is drawn afresh; leaving
 * scrambles the names in the score tables first. The ticker ring lives in Program, not in
 * MenuState, so it goes on from where it stood.
 */
#include "startup/main_menu.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "game/run_game.h"
#include "menus/instructions.h"
#include "menus/options_menu.h"
#include "menus/password_entry.h"
#include "platform/colours.h"
#include "platform/cp437.h"
#include "storage/high_score_files.h"
#include "storage/high_score_screens.h"
#include "storage/saving_notice.h"
#include "startup/program.h"

namespace zz {

namespace {

constexpr std::string_view TickerWelcome =
    " --- Ich freue mich, Sie bei Zickzack 2000 begrüßen zu dürfen!!! Wählen Sie Menüpunkte mit der "
    "Maus oder den jeweiligen Buchstaben auf der Tastatur aus!!! Weitere Informationen finden Sie unter "
    "\"ANLEITUNG\"!!! Ich wünsche viel Erfolg beim Spielen!!! "_cp;
constexpr std::string_view TickerCredits =
    " --- ZickZack für Linux-Terminals, Version 1.0 --- Programm, Level und Texte: das ZickZack-Team "
    "--- Viel Spaß beim Wurmen!! "_cp;
// The sizes count CP437 bytes, one for each umlaut. 249 + 124 = 373 is also TickerLength in the
// header, so a changed text needs new numbers in both places.
static_assert(TickerWelcome.size() == 249 && TickerCredits.size() == 124);

// ZICKZACK in block letters, each drawn with copies of itself.
constexpr std::array<std::string_view, 6> Banner = {
    "ZZZZZ  III   CCCC  K   K  ZZZZZ   AAA    CCCC  K   K",
    "   Z    I   C      K  K      Z   A   A  C      K  K",
    "  Z     I   C      KKK      Z    A   A  C      KKK",
    " Z      I   C      K K     Z     AAAAA  C      K K",
    "Z       I   C      K  K   Z      A   A  C      K  K",
    "ZZZZZ  III   CCCC  K   K  ZZZZZ  A   A   CCCC  K   K",
};

// Text and box positions are screen columns and rows, while Area is on the finer scale of the
// mouse: it reaches 565 on a screen 80 columns wide. Moving an item therefore means changing both.
// The first letter of Text is drawn in its own colour and is the choice a click produces, so it
// must be unique among the items and known to IsHotKey and to the switch in MainMenu.
struct MenuItem {
  std::string_view Text;
  int TextColumn, TextRow;
  int BoxLeft, BoxTop, BoxRight, BoxBottom;
  ClickArea Area;
};

constexpr std::array<MenuItem, 6> Items = {{
    {.Text = "SPIELEN", .TextColumn = 14, .TextRow = 17, .BoxLeft = 9, .BoxTop = 16, .BoxRight = 25, .BoxBottom = 18,
     .Area = {60, 115, 200, 140}},
    {.Text = "BESTENLISTE", .TextColumn = 35, .TextRow = 17, .BoxLeft = 32, .BoxTop = 16, .BoxRight = 48, .BoxBottom = 18,
     .Area = {240, 115, 380, 140}},
    {.Text = "OPTIONEN", .TextColumn = 60, .TextRow = 17, .BoxLeft = 55, .BoxTop = 16, .BoxRight = 71, .BoxBottom = 18,
     .Area = {425, 115, 565, 140}},
    {.Text = "PASSWORT", .TextColumn = 13, .TextRow = 20, .BoxLeft = 9, .BoxTop = 19, .BoxRight = 25, .BoxBottom = 21,
     .Area = {60, 140, 200, 165}},
    {.Text = "ANLEITUNG", .TextColumn = 36, .TextRow = 20, .BoxLeft = 32, .BoxTop = 19, .BoxRight = 48, .BoxBottom = 21,
     .Area = {240, 140, 380, 165}},
    {.Text = "VERLASSEN", .TextColumn = 59, .TextRow = 20, .BoxLeft = 55, .BoxTop = 19, .BoxRight = 71, .BoxBottom = 21,
     .Area = {425, 140, 565, 165}},
}};

// What a drawing of the menu resets, and the clock values it steps the banner and ticker by.
struct MenuState {
  // '0' is no hot key, so it means that nothing has been chosen yet and keeps the polling loop
  // running.
  uint8_t Choice = '0';
  uint8_t BannerColour = Colour::Red;
  uint8_t NotedSeconds = 0;
  uint8_t NotedHundredths = 0;
};

void WriteBanner(Console& console) {
  for (std::string_view row : Banner) console.WriteLine(row);
}

void DrawMenu(Program& program, MenuState& state) {
  Console& console = program.console;
  state.Choice = '0';
  ResetScreen(program, Colour::Black, Colour::LightGrey);
  SetCursorVisible(program, false);
  console.TextColor(Colour::Yellow);
  console.GotoXY(16, 3);
  console.WriteLine("!!! HERZLICH WILLKOMMEN BEIM MEGA-WURM-SPIEL !!!");
  state.BannerColour = Colour::Red;
  DrawBox(program, 1, 23, 80, 25, Colour::White);
  DrawBox(program, 1, 1, 80, 25, Colour::White);
  DrawBox(program, 9, 5, 71, 14, Colour::White);
  DrawBoxJoins(program, 1, 80, 23, Colour::White);
  for (const MenuItem& item : Items) {
    console.GotoXY(item.TextColumn, item.TextRow);
    console.TextColor(Colour::LightGreen);
    console.Write(item.Text.substr(0, 1));
    console.TextColor(Colour::White);
    console.Write(item.Text.substr(1));
  }
  for (const MenuItem& item : Items) DrawBox(program, item.BoxLeft, item.BoxTop, item.BoxRight, item.BoxBottom, Colour::White);
  // The window is 55 columns by 7 rows. The banner takes 52 by 6, and the spare row receives the
  // cursor after the last WriteLine, so nothing scrolls. RecolourBanner relies on this window
  // still being set: its ClearWindow must wipe the banner alone.
  console.Window(14, 7, 68, 13);
  console.TextColor(state.BannerColour);
  WriteBanner(console);
  TimeOfDay now = program.machine.QueryClock();
  state.NotedSeconds = now.Seconds;
  state.NotedHundredths = now.Hundredths;
  MouseShow(program);
}

// Takes the seconds PollOnce has compared instead of asking the clock again, so the noted value is
// the one that caused this redraw.
void RecolourBanner(Program& program, MenuState& state, uint8_t seconds) {
  MouseHide(program);
  program.console.ClearWindow();
  int colour = 0;
  // Draws again until the colour lies between blue and light magenta and differs from the present
  // one, so the banner visibly changes each time. The number of random draws used up varies.
  do colour = program.random.Draw(16);
  while (colour < Colour::Blue || colour > Colour::LightMagenta || colour == state.BannerColour);
  state.BannerColour = static_cast<uint8_t>(colour);
  program.console.TextColor(colour);
  state.NotedSeconds = seconds;
  WriteBanner(program.console);
  MouseShow(program);
}

// Bytes from 128 up are ruled out before the cast to char. Other keys may land in Choice too, but
// they fail here and the polling goes on.
bool IsHotKey(uint8_t choice) {
  return choice < 128 && std::string_view("SBOPAVsbopav").find(static_cast<char>(choice)) != std::string_view::npos;
}

// One pass of the polling loop.
void PollOnce(Program& program, MenuState& state) {
  TimeOfDay now = program.machine.QueryClock();
  if (now.Seconds != state.NotedSeconds) RecolourBanner(program, state, now.Seconds);
  // The difference is taken as unsigned so that a new second cannot stall the ticker. From 20 to
  // 29 gives 9 and waits, 30 gives 10 and steps; from 95 to 3 gives -92, which becomes 65444 and
  // steps at once.
  if (static_cast<uint16_t>(now.Hundredths - state.NotedHundredths) >= 10) {
    AdvanceTicker(program, Colour::LightMagenta);
    state.NotedHundredths = now.Hundredths;
  }
  if (program.console.KeyPressed()) state.Choice = program.console.ReadKey();
  MouseRead(program);
  // The mouse is looked at after the keyboard, so a click overrides a key read in the same pass.
  for (const MenuItem& item : Items)
    if (LeftClickIn(program.mouse, item.Area)) state.Choice = static_cast<uint8_t>(std::tolower(item.Text[0]));
}

// An ending signal that comes meanwhile ends the program once both tables are saved, or at once
// while another copy's save is waited for; a second one ends it at once.
void ScrambleBeforeLeaving(Program& program) {
  SavingNotice notice(program, GiveUpWaiting);
  ScrambleNames(program.scores, program.sessions, notice);
}

}  // namespace

std::string InitialTickerText() { return std::string(TickerWelcome) + std::string(TickerCredits); }

void AdvanceTicker(Program& program, uint8_t colour) {
  std::string& ticker = program.TickerText;
  // Cells 1 to 74 go to columns 4 to 77, inside the frame at columns 1 and 80. The ring must hold
  // at least 74 characters; after 373 calls it is back where it began.
  for (int i = 1; i <= TickerCells; ++i) PutCell(program, i + 3, 24, colour, 0, static_cast<uint8_t>(ticker[i - 1]));
  std::rotate(ticker.begin(), ticker.begin() + 1, ticker.end());
}

void MainMenu(Program& program) {
  MenuState state;
  for (;;) {
    DrawMenu(program, state);
    while (!IsHotKey(state.Choice)) PollOnce(program, state);
    MouseHide(program);
    switch (std::tolower(state.Choice)) {
      case 's': RunGame(program); break;
      case 'b': ShowHighScores(program, program.scores); break;
      case 'o': OptionsMenu(program, program.colours); break;
      case 'p': PasswordEntryScreen(program); break;
      case 'a': InstructionsScreen(program); break;
      // Only 'v' gets here, since IsHotKey lets no other letter past the cases above. A new hot
      // key without its own case would leave the program.
      default:
        ScrambleBeforeLeaving(program);
        ResetScreen(program, Colour::Black, Colour::LightGrey);
        return;
    }
  }
}

}  // namespace zz
