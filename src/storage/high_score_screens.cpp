#include "storage/high_score_screens.h"

#include <string_view>

#include "platform/colours.h"
#include "platform/cp437.h"
#include "platform/file_locks.h"
#include "screen/screen_context.h"
#include "storage/file_places.h"
#include "storage/high_score_files.h"

namespace zz {

namespace {

constexpr uint8_t MainMenuChoice = KeyCode::Enter;  // Enter or a right click

// Where one page puts its parts; both pages are drawn by the same steps.
struct PageLayout {
  int TitleLeft, TitleRight, TitleColumn;
  std::string_view Title;
  int TableLeft, TableRight, HeadingsColumn;
  std::string_view Headings;
  int PlaceColumn, NameCentre, ScoreColumn, LevelColumn, SpeedColumn;
  int FooterLeft, FooterRight, FooterTextColumn;
  int ArrowLeft, ArrowRight, ArrowTextColumn;
  std::string_view Arrow;
  int AreaLeft, AreaRight;  // pixels, bounds excluded; the arrow box's rows are the same on both pages
  uint8_t SwitchCode;       // Right (or "M") on the player page, Left (or "K") on the team page
};

constexpr int AreaTop = 160;
constexpr int AreaBottom = 190;
constexpr int FirstPlaceRow = 10;  // place i stands in row i + 9

constexpr std::string_view Footer = "*** MIT <ENTER> ODER RECHTSKLICK INS HAUPTMENÜ ***"_cp;

constexpr PageLayout PlayerPage = {
    .TitleLeft = 16, .TitleRight = 65, .TitleColumn = 19,
    .Title = "****** DIE BESTEN 10 ZICKZACK-SPIELER ******",
    .TableLeft = 6, .TableRight = 74, .HeadingsColumn = 8,
    .Headings = " PLATZ          NAME            PUNKTE        LEVEL        TEMPO",
    .PlaceColumn = 10, .NameCentre = 26, .ScoreColumn = 39, .LevelColumn = 55, .SpeedColumn = 68,
    .FooterLeft = 6, .FooterRight = 61, .FooterTextColumn = 9,
    .ArrowLeft = 66, .ArrowRight = 74, .ArrowTextColumn = 69, .Arrow = "-->",
    .AreaLeft = 515, .AreaRight = 590,
    .SwitchCode = Scan::Right,
};

constexpr PageLayout TeamPage = {
    .TitleLeft = 17, .TitleRight = 64, .TitleColumn = 20,
    .Title = "****** DIE BESTEN 10 ZICKZACK-TEAMS ******",
    .TableLeft = 3, .TableRight = 77, .HeadingsColumn = 5,
    .Headings = " PLATZ              TEAM - NAME              PUNKTE     LEVEL    TEMPO",
    .PlaceColumn = 7, .NameCentre = 31, .ScoreColumn = 49, .LevelColumn = 62, .SpeedColumn = 71,
    .FooterLeft = 19, .FooterRight = 74, .FooterTextColumn = 22,
    .ArrowLeft = 6, .ArrowRight = 14, .ArrowTextColumn = 9, .Arrow = "<--",
    .AreaLeft = 35, .AreaRight = 110,
    .SwitchCode = Scan::Left,
};

void WriteNumberAt(Console& console, int column, int row, int32_t value, int width) {
  console.GotoXY(column, row);
  console.WriteNumber(value, width);
}

// Everything above the table's rows: frame, title, heading and table boxes, column headings.
void DrawPageHead(ScreenContext& screen, const PageLayout& page) {
  Console& console = screen.console;
  ResetScreen(screen, Colour::Black, Colour::LightGreen);
  DrawBox(screen, 1, 1, 80, 25, Colour::White);
  SetCursorVisible(screen, false);
  DrawBox(screen, page.TitleLeft, 3, page.TitleRight, 5, Colour::White);
  WriteAt(console, page.TitleColumn, 4, page.Title);
  // The table box's sides overwrite the heading box's lower corners; the joins tie the line under
  // the headings into the table's frame.
  DrawBox(screen, page.TableLeft, 7, page.TableRight, 9, Colour::White);
  DrawBox(screen, page.TableLeft, 7, page.TableRight, 20, Colour::White);
  DrawBoxJoins(screen, page.TableLeft, page.TableRight, 9, Colour::White);
  console.TextColor(Colour::LightMagenta);
  WriteAt(console, page.HeadingsColumn, 8, page.Headings);
}

void WritePlaceNumbers(ScreenContext& screen, const PageLayout& page) {
  Console& console = screen.console;
  console.TextColor(Colour::LightBlue);
  for (int place = 1; place <= TablePlaces; ++place) {
    WriteNumberAt(console, page.PlaceColumn, place + FirstPlaceRow - 1, place, 2);
    console.Write(".");
  }
}

// One place of a table; the name is centred on the page's name column, half its length rounded up
// to the left.
template <size_t Capacity>
void WriteEntry(ScreenContext& screen, const PageLayout& page, int place, const ScoreEntry<Capacity>& entry) {
  Console& console = screen.console;
  int row = place + FirstPlaceRow - 1;
  int halfName = static_cast<int>(entry.Name.Size() + 1) / 2;
  WriteAt(console, page.NameCentre - halfName, row, entry.Name.Text());
  WriteNumberAt(console, page.ScoreColumn, row, entry.Score, 7);
  WriteNumberAt(console, page.LevelColumn, row, entry.Level, 3);
  WriteNumberAt(console, page.SpeedColumn, row, entry.Speed, 3);
}

void DrawPageFoot(ScreenContext& screen, const PageLayout& page) {
  Console& console = screen.console;
  DrawBox(screen, page.FooterLeft, 22, page.FooterRight, 24, Colour::White);
  console.TextColor(Colour::Yellow);
  WriteAt(console, page.FooterTextColumn, 23, Footer);
  DrawBox(screen, page.ArrowLeft, 22, page.ArrowRight, 24, Colour::White);
  console.TextColor(Colour::LightRed);
  WriteAt(console, page.ArrowTextColumn, 23, page.Arrow);
}

// Polls keys and mouse until the viewer asks for the main menu or for the other page. A key read
// into pageChoice that means neither (the 0 before an arrow's scan code, lower-case letters, the
// other page's code) simply waits for the next one.
void RunPageLoop(ScreenContext& screen, const PageLayout& page, uint8_t& pageChoice) {
  MouseShow(screen);
  do {
    if (screen.console.KeyPressed()) pageChoice = screen.console.ReadKey();
    MouseRead(screen);
    const MouseState& mouse = screen.mouse;
    if (mouse.Buttons == RightButton) pageChoice = MainMenuChoice;
    if (LeftClickIn(mouse, {page.AreaLeft, AreaTop, page.AreaRight, AreaBottom}))
      pageChoice = page.SwitchCode;
  } while (pageChoice != MainMenuChoice && pageChoice != page.SwitchCode);
  MouseHide(screen);
}

// Another copy's save is waited for: where it rewrites the file in place, the file is short for a
// moment.
void LoadForShowing(ScoreTables& scores, const DataFile& file, void (*load)(ScoreTables&)) {
  BoundedWait wait;
  DataFileLock reading(file.Name, DataFileLock::Use::Read, wait);
  load(scores);
}

// One page each: draws it from its freshly loaded table, then polls until the viewer asks for the main
// menu (pageChoice 13) or for the other page (77 on the player page, 75 on the team page).
void ShowPlayerPage(ScreenContext& screen, ScoreTables& scores, uint8_t& pageChoice) {
  DrawPageHead(screen, PlayerPage);
  LoadForShowing(scores, HighScoreFile, LoadHighScores);
  WritePlaceNumbers(screen, PlayerPage);
  screen.console.TextColor(Colour::LightCyan);
  // Each place passes through Player1Entry on its way to the screen, as it always has; no game runs
  // while the table is shown, so nothing is lost by it.
  for (int place = 1; place <= TablePlaces; ++place) {
    scores.Player1Entry = scores.HighScores[place];
    WriteEntry(screen, PlayerPage, place, scores.Player1Entry);
  }
  DrawPageFoot(screen, PlayerPage);
  RunPageLoop(screen, PlayerPage, pageChoice);
}

void ShowTeamPage(ScreenContext& screen, ScoreTables& scores, uint8_t& pageChoice) {
  DrawPageHead(screen, TeamPage);
  LoadForShowing(scores, TeamScoreFile, LoadTeamScores);
  WritePlaceNumbers(screen, TeamPage);
  screen.console.TextColor(Colour::LightCyan);
  for (int place = 1; place <= TablePlaces; ++place)
    WriteEntry(screen, TeamPage, place, scores.TeamScores[place]);
  DrawPageFoot(screen, TeamPage);
  RunPageLoop(screen, TeamPage, pageChoice);
}

}  // namespace

// The pages take turns in one loop rather than calling each other, so that any number of switches
// leaves the stack as it was and one choice of the main menu ends the screen from either page.
void ShowHighScores(ScreenContext& screen, ScoreTables& scores) {
  uint8_t pageChoice = 0;
  bool teamPage = false;
  for (;;) {
    if (teamPage)
      ShowTeamPage(screen, scores, pageChoice);
    else
      ShowPlayerPage(screen, scores, pageChoice);
    if (pageChoice == MainMenuChoice) return;
    teamPage = !teamPage;
  }
}

}  // namespace zz
