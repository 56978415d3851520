#include "menus/instructions.h"

#include <array>
#include <string_view>

#include "game/game_rules.h"
#include "platform/colours.h"
#include "platform/cp437.h"
#include "screen/screen_context.h"

namespace zz {

namespace {

constexpr uint8_t NoKey = '1';  // a code no test of this screen reacts to
constexpr int TextColumn = 5;

constexpr std::array<std::string_view, 5> AimOfTheGame = {
    "Das Ziel des Spieles besteht darin, Ihren Wurm  aus der bösartigen"_cp,
    "Welt der Labyrinthe zu befreien. Sie müssen dabei versuchen, durch"_cp,
    "geschickte und koordinierte Bewegungen die Zahlen zu erreichen. So"_cp,
    "steigen  Sie nach und nach in die höheren Level auf, um im finalen"_cp,
    "Parcours die letzten Hindernisse zu meistern."_cp,
};
constexpr int AimFirstRow = 19;

// Page 2 from row 6; rows 11 and 14 are written around the numbers of the game rules.
constexpr std::array<std::string_view, 5> CourseBeforeRules = {
    "Zunächst wird  gewählt, ob Sie  Ihr Abenteuer allein  oder zu zweit"_cp,
    "bestreiten wollen. Anschließend  entscheiden Sie sich für eine über"_cp,
    "das  gesamte Spiel konstant bleibende Geschwindigkeit, mit der sich"_cp,
    "Ihr Wurm beweget. Nun  beginnen Sie, die bis zur <9>  aufsteigenden"_cp,
    "Zahlen zu überlaufen. Gelingt Ihnen  das, gelangen Sie zur nächsten"_cp,
};
constexpr std::array<std::string_view, 2> CourseBetweenRules = {
    "Sie ein Leben. Laufen Sie  gegen ein Hindernis,  die Feldbegrenzung"_cp,
    "oder Ihren eigenen Wurm,  so verlieren  Sie ein  Leben und  jeweils"_cp,
};
constexpr std::array<std::string_view, 5> CourseAfterRules = {
    "Spiel. Ihre  erreichte Punktzahl wird nun auf Ihre  Geschwindigkeit"_cp,
    "prozentual umgeschlagen. Dabei  entspricht die Geschwindigkeit <50>"_cp,
    "100% der  Punkte. Lagen Sie darunter, erhöhen sich Ihre Punkte, an-"_cp,
    "dernfalls erniedrigen Sie sich. Ihre Bestleistung wird dann selbst-"_cp,
    "verständlich in die Bestenliste eingetragen und gespeichert."_cp,
};

// How a page is left for the other one: a left click inside the arrow box (pixels, bounds excluded)
// or the second code of the arrow key.
struct PageTurn {
  ClickArea Area;
  uint8_t Key;
};
constexpr PageTurn TurnToPage2 = {{580, 160, 620, 190}, Scan::Down};  // the ↓ box in rows 22 to 24
constexpr PageTurn TurnToPage1 = {{580, 5, 620, 30}, Scan::Up};       // the ↑ box in rows 2 to 4

void WriteRows(ScreenContext& screen, int firstRow, const auto& rows) {
  int row = firstRow;
  for (std::string_view text : rows) WriteAt(screen.console, TextColumn, row++, text);
}

// A player's box with the box of its heading on top; the joins tie the heading's lower line into
// the sides.
void DrawPlayerBox(ScreenContext& screen, int left, int right) {
  DrawBox(screen, left, 7, right, 9, Colour::LightGreen);
  DrawBoxJoins(screen, left, right, 9, Colour::LightGreen);
}

void DrawKeyAssignment(ScreenContext& screen) {
  DrawBox(screen, 30, 5, 49, 7, Colour::LightBlue);
  WriteAt(screen.console, 33, 6, Colour::LightBlue, "TASTENBELEGUNG");
  WriteAt(screen.console, 15, 8, Colour::Red, "SPIELER 1");
  WriteAt(screen.console, 55, 8, Colour::Red, "SPIELER 2");
  WriteAt(screen.console, 14, 12, Colour::LightRed, "←"_cp);
  WriteAt(screen.console, 24, 12, Colour::LightRed, "→"_cp);
  DrawBox(screen, 34, 9, 46, 12, Colour::Magenta);
  WriteAt(screen.console, 19, 11, Colour::LightRed, "↑"_cp);
  WriteAt(screen.console, 19, 13, Colour::LightRed, "↓"_cp);
  WriteAt(screen.console, 54, 12, Colour::LightRed, "A");
  WriteAt(screen.console, 64, 12, Colour::LightRed, "D");
  WriteAt(screen.console, 59, 11, Colour::LightRed, "W");
  WriteAt(screen.console, 59, 13, Colour::LightRed, "S");
  WriteAt(screen.console, 38, 10, Colour::Magenta, "<ESC>");
  WriteAt(screen.console, 36, 11, Colour::Magenta, "PAUSEMENÜ"_cp);
  DrawBox(screen, 30, 15, 49, 17, Colour::LightBlue);
  WriteAt(screen.console, 32, 16, Colour::LightBlue, "ZIEL DES SPIELES");
  DrawBox(screen, 12, 7, 26, 14, Colour::LightGreen);
  WriteAt(screen.console, 19, 12, Colour::LightRed, "*");
  WriteAt(screen.console, 59, 12, Colour::LightRed, "*");
  DrawPlayerBox(screen, 12, 26);
  DrawBox(screen, 52, 7, 66, 14, Colour::LightGreen);
  DrawPlayerBox(screen, 52, 66);
}

// Rows 11 and 14 quote the game's own rules, so the text cannot drift from the game.
void WriteRulesRows(ScreenContext& screen) {
  Console& console = screen.console;
  WriteAt(console, TextColumn, 11, "Stufe. Sind Sie schneller als <");
  console.WriteNumber(BonusLifeSpeedLimit);
  console.Write("> und schaffen ");
  console.WriteNumber(BonusLifeLevelStep);
  console.Write(" Levels, erhalten");
  WriteAt(console, TextColumn, 14, "rund ");
  console.WriteNumber(LifeLossPercent, 2);
  console.Write("% Ihrer Punkte. Sind sämtliche Leben aufgebraucht, endet das"_cp);
}

bool TurnsPage(const MouseState& mouse, uint8_t lastKey, const PageTurn& turn) {
  return LeftClickIn(mouse, turn.Area) || lastKey == turn.Key;
}

// Each draws its page completely, sets lastKey to "1" so that the key that turned the page does not
// act again, and leaves the mouse pointer visible.
void DrawInstructionsPage1(ScreenContext& screen, uint8_t& lastKey) {
  MouseHide(screen);
  ResetScreen(screen, Colour::Black, Colour::LightMagenta);
  SetCursorVisible(screen, false);
  DrawBox(screen, 20, 2, 60, 4, Colour::Yellow);
  lastKey = NoKey;
  WriteAt(screen.console, 23, 3, Colour::LightMagenta, "*** SPIELANLEITUNG VON ZICKZACK ***");
  DrawBox(screen, 1, 1, 80, 25, Colour::White);
  DrawBox(screen, 74, 22, 78, 24, Colour::White);
  WriteAt(screen.console, 76, 23, Colour::LightGreen, "↓"_cp);
  DrawKeyAssignment(screen);
  screen.console.TextColor(Colour::White);
  WriteRows(screen, AimFirstRow, AimOfTheGame);
  // Coming from the main menu the pointer has been hidden twice: once there and once above. A show
  // on a visible pointer changes nothing, so two are right either way.
  MouseShow(screen);
  MouseShow(screen);
}

void DrawInstructionsPage2(ScreenContext& screen, uint8_t& lastKey) {
  MouseHide(screen);
  ResetScreen(screen, Colour::Black, Colour::White);
  SetCursorVisible(screen, false);
  DrawBox(screen, 1, 1, 80, 25, Colour::White);
  lastKey = NoKey;
  DrawBox(screen, 30, 2, 49, 4, Colour::LightBlue);
  WriteAt(screen.console, 34, 3, Colour::LightBlue, "SPIELVERLAUF");
  screen.console.TextColor(Colour::White);
  WriteRows(screen, 6, CourseBeforeRules);
  WriteRulesRows(screen);
  WriteRows(screen, 12, CourseBetweenRules);
  WriteRows(screen, 15, CourseAfterRules);
  WriteAt(screen.console, 5, 21, Colour::LightBlue, "HINWEIS :");
  WriteAt(screen.console, 15, 21, Colour::LightGrey, "Im 2-Spieler-Modus sollten die Wurmfarben im Optionenmenü"_cp);
  WriteAt(screen.console, 15, 22, Colour::LightGrey, "zwischen <schwarz> und <hellgrau> eingestellt werden.");
  WriteAt(screen.console, 20, 24, Colour::LightRed, "* * *   V I E L   S P A S S ! ! !   * * *");
  DrawBox(screen, 74, 2, 78, 4, Colour::White);
  WriteAt(screen.console, 76, 3, Colour::LightGreen, "↑"_cp);
  MouseShow(screen);
}

}  // namespace

void InstructionsScreen(ScreenContext& screen) {
  uint8_t lastKey = NoKey;
  DrawInstructionsPage1(screen, lastKey);
  bool onPage2 = false;
  for (;;) {
    MouseRead(screen);
    if (screen.console.KeyPressed()) lastKey = screen.console.ReadKey();
    const MouseState& mouse = screen.mouse;
    if (!onPage2 && TurnsPage(mouse, lastKey, TurnToPage2)) {
      DrawInstructionsPage2(screen, lastKey);
      onPage2 = true;
    } else if (onPage2 && TurnsPage(mouse, lastKey, TurnToPage1)) {
      DrawInstructionsPage1(screen, lastKey);
      onPage2 = false;
    }
    if (mouse.Buttons == RightButton || lastKey == KeyCode::Enter) return;
  }
}

}  // namespace zz
