#include "menus/instructions.h"

#include <array>
#include <string_view>

#include "game/game_rules.h"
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

void WriteIn(ScreenContext& screen, int column, int row, int colour, std::string_view text) {
  screen.console.TextColor(colour);
  WriteAt(screen.console, column, row, text);
}

void WriteRows(ScreenContext& screen, int firstRow, const auto& rows) {
  int row = firstRow;
  for (std::string_view text : rows) WriteAt(screen.console, TextColumn, row++, text);
}

// A player's box with the box of its heading on top; the joins tie the heading's lower line into
// the sides.
void DrawPlayerBox(ScreenContext& screen, int left, int right) {
  DrawBox(screen, left, 7, right, 9, 10);
  PutCell(screen, left, 9, 10, 0, BoxChar::JoinLeft);
  PutCell(screen, right, 9, 10, 0, BoxChar::JoinRight);
}

void DrawKeyAssignment(ScreenContext& screen) {
  DrawBox(screen, 30, 5, 49, 7, 9);
  WriteIn(screen, 33, 6, 9, "TASTENBELEGUNG");
  WriteIn(screen, 15, 8, 4, "SPIELER 1");
  WriteIn(screen, 55, 8, 4, "SPIELER 2");
  WriteIn(screen, 14, 12, 12, "←"_cp);
  WriteIn(screen, 24, 12, 12, "→"_cp);
  DrawBox(screen, 34, 9, 46, 12, 5);
  WriteIn(screen, 19, 11, 12, "↑"_cp);
  WriteIn(screen, 19, 13, 12, "↓"_cp);
  WriteIn(screen, 54, 12, 12, "A");
  WriteIn(screen, 64, 12, 12, "D");
  WriteIn(screen, 59, 11, 12, "W");
  WriteIn(screen, 59, 13, 12, "S");
  WriteIn(screen, 38, 10, 5, "<ESC>");
  WriteIn(screen, 36, 11, 5, "PAUSEMENÜ"_cp);
  DrawBox(screen, 30, 15, 49, 17, 9);
  WriteIn(screen, 32, 16, 9, "ZIEL DES SPIELES");
  DrawBox(screen, 12, 7, 26, 14, 10);
  WriteIn(screen, 19, 12, 12, "*");
  WriteIn(screen, 59, 12, 12, "*");
  DrawPlayerBox(screen, 12, 26);
  DrawBox(screen, 52, 7, 66, 14, 10);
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

}  // namespace

void DrawInstructionsPage1(ScreenContext& screen, uint8_t& lastKey) {
  MouseHide(screen);
  ResetScreen(screen, 0, 13);
  SetCursorVisible(screen, false);
  DrawBox(screen, 20, 2, 60, 4, 14);
  lastKey = NoKey;
  WriteIn(screen, 23, 3, 13, "*** SPIELANLEITUNG VON ZICKZACK ***");
  DrawBox(screen, 1, 1, 80, 25, 15);
  DrawBox(screen, 74, 22, 78, 24, 15);
  WriteIn(screen, 76, 23, 10, "↓"_cp);
  DrawKeyAssignment(screen);
  screen.console.TextColor(15);
  WriteRows(screen, AimFirstRow, AimOfTheGame);
  // Coming from the main menu the pointer has been hidden twice: once there and once above. A show
  // on a visible pointer changes nothing, so two are right either way.
  MouseShow(screen);
  MouseShow(screen);
}

void DrawInstructionsPage2(ScreenContext& screen, uint8_t& lastKey) {
  MouseHide(screen);
  ResetScreen(screen, 0, 15);
  SetCursorVisible(screen, false);
  DrawBox(screen, 1, 1, 80, 25, 15);
  lastKey = NoKey;
  DrawBox(screen, 30, 2, 49, 4, 9);
  WriteIn(screen, 34, 3, 9, "SPIELVERLAUF");
  screen.console.TextColor(15);
  WriteRows(screen, 6, CourseBeforeRules);
  WriteRulesRows(screen);
  WriteRows(screen, 12, CourseBetweenRules);
  WriteRows(screen, 15, CourseAfterRules);
  WriteIn(screen, 5, 21, 9, "HINWEIS :");
  WriteIn(screen, 15, 21, 7, "Im 2-Spieler-Modus sollten die Wurmfarben im Optionenmenü"_cp);
  WriteIn(screen, 15, 22, 7, "zwischen <schwarz> und <hellgrau> eingestellt werden.");
  WriteIn(screen, 20, 24, 12, "* * *   V I E L   S P A S S ! ! !   * * *");
  DrawBox(screen, 74, 2, 78, 4, 15);
  WriteIn(screen, 76, 3, 10, "↑"_cp);
  MouseShow(screen);
}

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
