// The instruction pages: every row of both pages, their colours, turning the pages and leaving.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "menus/instructions.h"
#include "platform/keys.h"
#include "support/program_fixture.h"

namespace zz::test {
namespace {

using Texts = std::vector<std::pair<int, std::string_view>>;

// Compares both instruction pages with full pictures of 25 rows, samples their colours, and turns
// them by key and by click. Page1 and Page2 list the expected texts by row and column, Framed sets
// them into the screen frame, and ExpectShown checks the emulated screen against the result. Input
// is queued on host before InstructionsScreen is called: Down or a click on the lower arrow shows
// page 2, Up or a click on the upper arrow page 1, and Enter returns. A script without Enter ends
// the call with ScriptEnded, and the page then on the screen is checked.
std::string Dashes(int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += "─";
  return out;
}

// A page as (row, texts) lines over the screen frame.
std::vector<std::string> Framed(const std::vector<std::pair<int, Texts>>& rows) {
  // Two corners and 78 dashes fill the 80 columns. Being static, the lines are built once and
  // serve both pages.
  static const std::string top = "┌" + Dashes(78) + "┐", bottom = "└" + Dashes(78) + "┘";
  std::vector<std::string> picture;
  for (int row = 1; row <= 25; ++row) {
    Texts texts;
    if (row == 1) texts.push_back({1, top});
    if (row == 25) texts.push_back({1, bottom});
    if (row > 1 && row < 25) texts = {{1, "│"}, {80, "│"}};
    // A row that is not listed, such as 18 on page 1 or 5 on page 2, keeps just the two sides of
    // the frame.
    for (const auto& [r, more] : rows)
      if (r == row) texts.insert(texts.end(), more.begin(), more.end());
    picture.push_back(ExpectedRow(texts));
  }
  return picture;
}

// The numbers count the dashes without the ends: the first three are 15 columns wide, for the
// boxes at columns 12 to 26 and 52 to 66, the other two 20 columns, from 30 to 49.
const std::string Top13 = "┌" + Dashes(13) + "┐", Join13 = "├" + Dashes(13) + "┤", Bottom13 = "└" + Dashes(13) + "┘";
const std::string Top18 = "┌" + Dashes(18) + "┐", Bottom18 = "└" + Dashes(18) + "┘";

// The picture is built at the first call, when the box strings above already exist, and kept, so
// the returned reference stays valid.
const std::vector<std::string>& Page1() {
  // With their ends the title lines cover 41 columns, 20 to 60, and the lines of the ESC box 13
  // columns, 34 to 46.
  static const std::string titleTop = "┌" + Dashes(39) + "┐", titleBottom = "└" + Dashes(39) + "┘";
  static const std::string escTop = "┌" + Dashes(11) + "┐", escBottom = "└" + Dashes(11) + "┘";
  static const std::vector<std::string> picture = Framed({
      {2, {{20, titleTop}}},
      {3, {{20, "│"}, {23, "*** SPIELANLEITUNG VON ZICKZACK ***"}, {60, "│"}}},
      {4, {{20, titleBottom}}},
      {5, {{30, Top18}}},
      {6, {{30, "│"}, {33, "TASTENBELEGUNG"}, {49, "│"}}},
      {7, {{12, Top13}, {30, Bottom18}, {52, Top13}}},
      {8, {{12, "│"}, {15, "SPIELER 1"}, {26, "│"}, {52, "│"}, {55, "SPIELER 2"}, {66, "│"}}},
      {9, {{12, Join13}, {34, escTop}, {52, Join13}}},
      {10, {{12, "│"}, {26, "│"}, {34, "│"}, {38, "<ESC>"}, {46, "│"}, {52, "│"}, {66, "│"}}},
      {11, {{12, "│"}, {19, "↑"}, {26, "│"}, {34, "│"}, {36, "PAUSEMENÜ"}, {46, "│"}, {52, "│"}, {59, "W"}, {66, "│"}}},
      {12, {{12, "│"}, {14, "←"}, {19, "*"}, {24, "→"}, {26, "│"}, {34, escBottom},
            {52, "│"}, {54, "A"}, {59, "*"}, {64, "D"}, {66, "│"}}},
      {13, {{12, "│"}, {19, "↓"}, {26, "│"}, {52, "│"}, {59, "S"}, {66, "│"}}},
      {14, {{12, Bottom13}, {52, Bottom13}}},
      {15, {{30, Top18}}},
      {16, {{30, "│"}, {32, "ZIEL DES SPIELES"}, {49, "│"}}},
      {17, {{30, Bottom18}}},
      {19, {{5, "Das Ziel des Spieles besteht darin, Ihren Wurm  aus der bösartigen"}}},
      {20, {{5, "Welt der Labyrinthe zu befreien. Sie müssen dabei versuchen, durch"}}},
      {21, {{5, "geschickte und koordinierte Bewegungen die Zahlen zu erreichen. So"}}},
      {22, {{5, "steigen  Sie nach und nach in die höheren Level auf, um im finalen"}, {74, "┌───┐"}}},
      {23, {{5, "Parcours die letzten Hindernisse zu meistern."}, {74, "│ ↓ │"}}},
      {24, {{74, "└───┘"}}},
  });
  return picture;
}

const std::vector<std::string>& Page2() {
  // Rows 6 to 18 are 67 characters long and run from column 5 to 71. Doubled blanks stretch a line
  // to that length and are compared like any other character, so they must stay as they are.
  static const std::vector<std::string> picture = Framed({
      {2, {{30, Top18}, {74, "┌───┐"}}},
      {3, {{30, "│"}, {34, "SPIELVERLAUF"}, {49, "│"}, {74, "│ ↑ │"}}},
      {4, {{30, Bottom18}, {74, "└───┘"}}},
      {6, {{5, "Zunächst wird  gewählt, ob Sie  Ihr Abenteuer allein  oder zu zweit"}}},
      {7, {{5, "bestreiten wollen. Anschließend  entscheiden Sie sich für eine über"}}},
      {8, {{5, "das  gesamte Spiel konstant bleibende Geschwindigkeit, mit der sich"}}},
      {9, {{5, "Ihr Wurm beweget. Nun  beginnen Sie, die bis zur <9>  aufsteigenden"}}},
      {10, {{5, "Zahlen zu überlaufen. Gelingt Ihnen  das, gelangen Sie zur nächsten"}}},
      {11, {{5, "Stufe. Sind Sie schneller als <75> und schaffen 10 Levels, erhalten"}}},
      {12, {{5, "Sie ein Leben. Laufen Sie  gegen ein Hindernis,  die Feldbegrenzung"}}},
      {13, {{5, "oder Ihren eigenen Wurm,  so verlieren  Sie ein  Leben und  jeweils"}}},
      {14, {{5, "rund  8% Ihrer Punkte. Sind sämtliche Leben aufgebraucht, endet das"}}},
      {15, {{5, "Spiel. Ihre  erreichte Punktzahl wird nun auf Ihre  Geschwindigkeit"}}},
      {16, {{5, "prozentual umgeschlagen. Dabei  entspricht die Geschwindigkeit <50>"}}},
      {17, {{5, "100% der  Punkte. Lagen Sie darunter, erhöhen sich Ihre Punkte, an-"}}},
      {18, {{5, "dernfalls erniedrigen Sie sich. Ihre Bestleistung wird dann selbst-"}}},
      {19, {{5, "verständlich in die Bestenliste eingetragen und gespeichert."}}},
      {21, {{5, "HINWEIS :"}, {15, "Im 2-Spieler-Modus sollten die Wurmfarben im Optionenmenü"}}},
      {22, {{15, "zwischen <schwarz> und <hellgrau> eingestellt werden."}}},
      {24, {{20, "* * *   V I E L   S P A S S ! ! !   * * *"}}},
  });
  return picture;
}

enum class Page { One, Two };

class InstructionsTest : public ProgramTest {
 protected:
  // The pointer counter starts each test at -1, which the visibility test below relies on.
  void SetUp() override { MouseReset(program); }

  Page ShownPage() const {
    // Each heading occurs on one page only. If neither is found, the EXPECT fails with a dump of
    // the screen, and One is returned just to have a value.
    if (host.ScreenContains("SPIELVERLAUF")) return Page::Two;
    EXPECT_TRUE(host.ScreenContains("SPIELANLEITUNG")) << host.Dump();
    return Page::One;
  }

  void ExpectShown(const std::vector<std::string>& picture) const {
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(RowText(host, row), picture[row - 1]) << "row " << row;
  }

  struct Colour {
    int Column, Row;
    uint8_t Attribute;
  };
  // The samples pin single cells; the sweep after them wants a black background in all 2000. Its
  // ASSERT leaves this function only, so the calling test goes on.
  void ExpectColours(const std::vector<Colour>& colours) const {
    for (const Colour& c : colours) EXPECT_EQ(host.AttrAt(c.Column, c.Row), c.Attribute) << c.Column << "," << c.Row;
    for (int row = 1; row <= 25; ++row)
      for (int column = 1; column <= 80; ++column) ASSERT_LT(host.AttrAt(column, row), 0x10);
  }
};

TEST_F(InstructionsTest, Page1) {
  host.Key(13, Scan::Enter);
  InstructionsScreen(program);
  ExpectShown(Page1());
  // Both ends of a text are sampled where its extent matters: the title's 35 characters run from
  // column 23 to 57. The last sample, (2, 2), is a blank cell whose attribute still counts: 0x0D
  // here, 0x0F on page 2.
  ExpectColours({{1, 1, 0x0F},   {20, 2, 0x0E},  {60, 4, 0x0E},  {23, 3, 0x0D},  {57, 3, 0x0D},  {74, 22, 0x0F},
                 {76, 23, 0x0A}, {30, 5, 0x09},  {33, 6, 0x09},  {15, 8, 0x04},  {63, 8, 0x04},  {14, 12, 0x0C},
                 {24, 12, 0x0C}, {19, 11, 0x0C}, {19, 13, 0x0C}, {19, 12, 0x0C}, {59, 12, 0x0C}, {54, 12, 0x0C},
                 {64, 12, 0x0C}, {59, 11, 0x0C}, {59, 13, 0x0C}, {34, 9, 0x05},  {46, 12, 0x05}, {38, 10, 0x05},
                 {36, 11, 0x05}, {30, 15, 0x09}, {32, 16, 0x09}, {12, 7, 0x0A},  {12, 9, 0x0A},  {26, 9, 0x0A},
                 {26, 14, 0x0A}, {52, 9, 0x0A},  {66, 9, 0x0A},  {66, 14, 0x0A}, {5, 19, 0x0F},  {49, 23, 0x0F},
                 {2, 2, 0x0D}});
  EXPECT_FALSE(machine.Cursor().Visible());
}

TEST_F(InstructionsTest, Page2AndItsFullRows) {
  host.Extended(Scan::Down).WaitForText("SPIELVERLAUF").Key(13, Scan::Enter);
  InstructionsScreen(program);
  ExpectShown(Page2());
  // "HINWEIS :" ends at column 13 in 0x09, and the note beside it starts at 15 in 0x07 and ends at
  // column 67 of the next row.
  ExpectColours({{1, 1, 0x0F},  {30, 2, 0x09},  {34, 3, 0x09},  {74, 2, 0x0F},  {76, 3, 0x0A},  {5, 6, 0x0F},
                 {71, 11, 0x0F}, {10, 14, 0x0F}, {5, 21, 0x09}, {13, 21, 0x09}, {15, 21, 0x07}, {67, 22, 0x07},
                 {20, 24, 0x0C}, {60, 24, 0x0C}, {2, 2, 0x0F}});
  // Rows 11 and 14 are put together around the rule numbers and end where their neighbours end.
  for (int row = 6; row <= 18; ++row) {
    // The last character stands in column 71, and 72 to 79 stay blank up to the frame in column
    // 80.
    EXPECT_NE(host.TextAt(71, row, 1), " ") << "row " << row;
    EXPECT_EQ(host.TextAt(72, row, 8), "        ") << "row " << row;
  }
  EXPECT_EQ(host.TextAt(5, 14, 9), "rund  8% ");
  EXPECT_FALSE(machine.Cursor().Visible());
}

// Drawing a page forgets the last key: a letter that does nothing on one page ("H" is 72 on page 1,
// "P" is 80 on page 2) must not turn the page a click has just shown.
TEST_F(InstructionsTest, AKeyReadBeforeAClickDoesNotActOnThePageTheClickShows) {
  // 72 is also the scan code of Up, so a remembered "H" would turn page 2 straight back. Cells are
  // 8 by 8 pixels: (600, 175) lies in column 76, row 22, on the lower arrow's box.
  host.Type("H").Mouse(1, 600, 175).WaitForText("SPIELVERLAUF").Mouse(0, 0, 0);
  // Without an Enter the screen is still waiting when the steps run out, so the exception is the
  // expected end.
  EXPECT_THROW(InstructionsScreen(program), ScriptEnded);
  EXPECT_EQ(ShownPage(), Page::Two);

  // The same the other way round: 80 is the scan code of Down, so a remembered "P" would turn page
  // 1 to page 2 again. The click at (600, 20) lands on column 76, row 3, the upper arrow itself.
  host.Extended(Scan::Down)
      .WaitForText("SPIELVERLAUF")
      .Type("P")
      .Mouse(1, 600, 20)
      .WaitForText("SPIELANLEITUNG")
      .Mouse(0, 0, 0);
  EXPECT_THROW(InstructionsScreen(program), ScriptEnded);
  EXPECT_EQ(ShownPage(), Page::One);
}

TEST_F(InstructionsTest, AHundredTurnsByKeyAndAHundredByClickThenOneEnterLeaves) {
  // A pass turns twice and ends on page 1, so 50 passes make 100 turns. Each wait holds the next
  // step back until the page it is meant for has been drawn.
  for (int i = 0; i < 50; ++i)
    host.Extended(Scan::Down).WaitForText("SPIELVERLAUF").Extended(Scan::Up).WaitForText("SPIELANLEITUNG");
  for (int i = 0; i < 50; ++i)
    host.Mouse(1, 600, 175).WaitForText("SPIELVERLAUF").Mouse(1, 600, 20).WaitForText("SPIELANLEITUNG");
  // One Enter must be enough after 200 turns. If a turn opened the other page in a nested call,
  // each level would want an Enter of its own.
  host.Key(13, Scan::Enter);
  InstructionsScreen(program);
  EXPECT_TRUE(host.ScriptDone());
  ExpectShown(Page1());
}

TEST_F(InstructionsTest, ThePointerIsVisibleOnBothPagesAndWhenTheScreenReturns) {
  // The main menu hides the pointer before it opens the screen: the counter is at -1, as after the
  // driver's reset.
  ASSERT_EQ(machine.Mouse().Visibility(), -1);
  host.Run([&] { EXPECT_TRUE(machine.Mouse().PointerVisible()); })
      .Extended(Scan::Down)
      .WaitForText("SPIELVERLAUF")
      .Run([&] { EXPECT_TRUE(machine.Mouse().PointerVisible()); })
      .Extended(Scan::Up)
      .WaitForText("SPIELANLEITUNG")
      .Key(13, Scan::Enter);
  InstructionsScreen(program);
  // Unlike the high-score pages, this screen returns with the pointer shown. The counter has gone
  // up by exactly one, from -1 to 0, although pages were turned in between.
  EXPECT_EQ(machine.Mouse().Visibility(), 0);
}

}  // namespace
}  // namespace zz::test
