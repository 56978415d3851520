// The high-score pages: layout from fresh files, names centred, page switches and the ways out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/keys.h"
#include "storage/high_score_files.h"
#include "storage/high_score_screens.h"
#include "support/program_fixture.h"

namespace zz::test {
namespace {

// Plays scripted input against ShowHighScores and compares both high-score pages, cell by cell,
// with what the score files hold. A test queues its keys and checks on host before the call,
// because ShowHighScores returns only when a page is left: "M" goes to the team page, "K" back to
// the player page, Enter out. Checks that need a waiting page sit in Run steps; the others follow
// the call, as the last page stays on the screen. Expected pages are put together from boxes and
// texts whose rows and columns count from 1.
std::string Repeat(std::string_view utf8, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += utf8;
  return out;
}

// A horizontal box line from `left` to `right` with the given end glyphs.
std::pair<int, std::string> Line(int left, int right, std::string_view first, std::string_view last) {
  // Both ends are included: from 1 to 80 this gives two end glyphs and 78 dashes, 80 columns in
  // all.
  return {left, std::string(first) + Repeat("─", right - left - 1) + std::string(last)};
}

enum class Page { Player, Team };

// The titles are 44 and 42 columns long and stand at columns 19 to 62 and 20 to 61. The footer's
// 50 columns include an "Ü", which is two bytes here and one in CP437.
const char* const PlayerTitle = "****** DIE BESTEN 10 ZICKZACK-SPIELER ******";
const char* const TeamTitle = "****** DIE BESTEN 10 ZICKZACK-TEAMS ******";
const char* const Footer = "*** MIT <ENTER> ODER RECHTSKLICK INS HAUPTMENÜ ***";

class HighScoreScreenTest : public ProgramTest {
 protected:
  void SetUp() override {
    CreateHighScores(program.scores);
    CreateTeamScores(program.scores);
  }

  // The whole picture of a page whose rows 10 to 19 are `places`, as (column, text) pairs each.
  using Placed = std::vector<std::pair<int, std::string>>;
  std::vector<std::string> Picture(Page page, const std::vector<Placed>& places) const {
    bool team = page == Page::Team;
    int left = team ? 3 : 6, right = team ? 77 : 74;
    // With 26 entries a row number serves as its own index and entry 0 stays unused. Texts are
    // written in the order they were added, so a later one covers an earlier one where they
    // overlap.
    std::vector<Placed> rows(26);
    for (int row = 2; row <= 24; ++row) rows[row] = {{1, "│"}, {80, "│"}};
    rows[1] = {Line(1, 80, "┌", "┐")};
    rows[25] = {Line(1, 80, "└", "┘")};
    int titleLeft = team ? 17 : 16, titleRight = team ? 64 : 65;
    rows[3].push_back(Line(titleLeft, titleRight, "┌", "┐"));
    rows[4].insert(rows[4].end(),
                   {{titleLeft, "│"}, {team ? 20 : 19, team ? TeamTitle : PlayerTitle}, {titleRight, "│"}});
    rows[5].push_back(Line(titleLeft, titleRight, "└", "┘"));
    rows[7].push_back(Line(left, right, "┌", "┐"));
    rows[8].insert(rows[8].end(),
                   {{left, "│"},
                    {team ? 5 : 8, team ? " PLATZ              TEAM - NAME              PUNKTE     LEVEL    TEMPO"
                                        : " PLATZ          NAME            PUNKTE        LEVEL        TEMPO"},
                    {right, "│"}});
    rows[9].push_back(Line(left, right, "├", "┤"));
    for (int place = 1; place <= 10; ++place) {
      // Place 1 stands in row 10 and place 10 in row 19, while places counts from 0. The caller
      // must pass ten lists, as the loop reads all ten without asking for the size.
      Placed& row = rows[place + 9];
      row.insert(row.end(), {{left, "│"}, {right, "│"}});
      row.insert(row.end(), places[place - 1].begin(), places[place - 1].end());
    }
    rows[20].push_back(Line(left, right, "└", "┘"));
    // The two boxes change sides with the page: the player page has the footer at columns 6 to 61
    // and the arrow at 66 to 74, the team page the arrow at 6 to 14 and the footer at 19 to 74.
    int footerLeft = team ? 19 : 6, footerRight = team ? 74 : 61;
    int arrowLeft = team ? 6 : 66, arrowRight = team ? 14 : 74;
    for (auto [l, r] : {std::pair{footerLeft, footerRight}, std::pair{arrowLeft, arrowRight}}) {
      rows[22].push_back(Line(l, r, "┌", "┐"));
      rows[23].insert(rows[23].end(), {{l, "│"}, {r, "│"}});
      rows[24].push_back(Line(l, r, "└", "┘"));
    }
    rows[23].insert(rows[23].end(), {{team ? 22 : 9, Footer}, {team ? 9 : 69, team ? "<--" : "-->"}});
    std::vector<std::string> picture;
    for (int row = 1; row <= 25; ++row) {
      std::string cp437(80, ' ');
      for (const auto& [column, text] : rows[row]) {
        // In CP437 a character is one byte, so column N is byte N - 1. In UTF-8 a box glyph takes
        // three bytes and would push everything to its right out of place.
        std::string bytes = Cp437FromUtf8(text);
        cp437.replace(static_cast<size_t>(column - 1), bytes.size(), bytes);
      }
      // A text that runs past column 80 makes the string longer; only the 80 columns of the row
      // are kept.
      picture.push_back(Utf8FromCp437(cp437.substr(0, 80)));
    }
    return picture;
  }

  // EXPECT lets the loop go on after a mismatch, so one run names every row that differs.
  void ExpectShown(const std::vector<std::string>& picture) const {
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(RowText(host, row), picture[row - 1]) << "row " << row;
  }
};

// Places below 10 get a leading blank, " 1." beside "10.", which keeps the dots in one column.
std::string PlaceText(int place) { return (place < 10 ? " " : "") + std::to_string(place) + "."; }

// Each 0 stands in the last column of its right-aligned number field: 45 for the points, 57 for
// the level and 70 for the speed.
TEST_F(HighScoreScreenTest, FreshFilesShowTenPlaceholderRowsOnThePlayerPage) {
  std::vector<std::vector<std::pair<int, std::string>>> places;
  for (int place = 1; place <= 10; ++place)
    places.push_back({{10, PlaceText(place)}, {19, "--------------"}, {45, "0"}, {57, "0"}, {70, "0"}});
  host.Key(13, Scan::Enter);
  ShowHighScores(program, program.scores);
  ExpectShown(Picture(Page::Player, places));
  EXPECT_FALSE(machine.Cursor().Visible());
}

// The 33 dashes fill the name field from column 14 to 46; the number fields end at 55, 64 and 73.
TEST_F(HighScoreScreenTest, FreshFilesShowTenPlaceholderRowsOnTheTeamPage) {
  std::vector<std::vector<std::pair<int, std::string>>> places;
  for (int place = 1; place <= 10; ++place)
    places.push_back({{7, PlaceText(place)}, {14, std::string(33, '-')}, {55, "0"}, {64, "0"}, {73, "0"}});
  host.Type("M").Key(13, Scan::Enter);
  ShowHighScores(program, program.scores);
  ExpectShown(Picture(Page::Team, places));
  EXPECT_FALSE(machine.Cursor().Visible());
}

// The low four bits of an attribute are the foreground colour and the bits above them the
// background, so 0x0A is light green on black. Many cells are the ends of a text, such as columns
// 19 and 62 of the player title, where a shift by one column shows.
TEST_F(HighScoreScreenTest, EveryPartHasItsColourOnBlack) {
  struct Cell {
    int Column, Row;
    uint8_t Attribute;
  };
  // Player page, then team page.
  const std::vector<Cell> cells[] = {
      {{1, 1, 0x0F}, {16, 3, 0x0F}, {19, 4, 0x0A}, {62, 4, 0x0A}, {6, 9, 0x0F}, {74, 9, 0x0F}, {9, 8, 0x0D},
       {71, 8, 0x0D}, {11, 10, 0x09}, {12, 19, 0x09}, {19, 10, 0x0B}, {45, 19, 0x0B}, {70, 15, 0x0B},
       {9, 23, 0x0E}, {58, 23, 0x0E}, {66, 22, 0x0F}, {69, 23, 0x0C}, {71, 23, 0x0C}},
      {{20, 4, 0x0A}, {3, 9, 0x0F}, {77, 9, 0x0F}, {6, 8, 0x0D}, {74, 8, 0x0D}, {8, 10, 0x09}, {14, 12, 0x0B},
       {73, 19, 0x0B}, {22, 23, 0x0E}, {6, 22, 0x0F}, {9, 23, 0x0C}, {11, 23, 0x0C}},
  };
  // "TEAMS" occurs only in the team page's title, the table heading being "TEAM - NAME", so the
  // second set of checks cannot run while the player page is still shown.
  host.Run([&] {
        for (const Cell& cell : cells[0])
          EXPECT_EQ(host.AttrAt(cell.Column, cell.Row), cell.Attribute) << cell.Column << "," << cell.Row;
      })
      .Type("M")
      .WaitForText("TEAMS")
      .Run([&] {
        for (const Cell& cell : cells[1])
          EXPECT_EQ(host.AttrAt(cell.Column, cell.Row), cell.Attribute) << cell.Column << "," << cell.Row;
        // From 0x10 upwards a background or blink bit is set. ASSERT ends the lambda at the first
        // such cell, giving one failure instead of up to 2000.
        for (int row = 1; row <= 25; ++row)
          for (int column = 1; column <= 80; ++column) ASSERT_LT(host.AttrAt(column, row), 0x10);
      })
      .Key(13, Scan::Enter);
  ShowHighScores(program, program.scores);
}

TEST_F(HighScoreScreenTest, NamesAreCentredAndLongNumbersWrittenInFull) {
  struct Case {
    std::string Name;  // UTF-8
    int Column;
  };
  // A name of n characters starts at column 26 - (n + 1) / 2, divided without remainder: 14
  // characters give 19, 15 give 18, one gives 25 and none 26.
  const std::vector<Case> players = {
      {"Fünfzehn Zeiche", 18}, {"Vierzehn Zeich", 19}, {"X", 25}, {"", 26}, {"Ab", 25}, {"Abc", 24}};
  // Here the middle is 31: 33 characters give 31 - 17 = 14, 32 give 15, ten give 26 and one gives
  // 30.
  const std::vector<Case> teams = {
      {std::string(33, 'T'), 14}, {std::string(32, 'U'), 15}, {"Anna & Ben", 26}, {"Q", 30}};
  for (size_t i = 0; i < players.size(); ++i) {
    // The tables count places from 1, so players[0] becomes place 1 and shows in row 10.
    HighScoreEntry& entry = program.scores.HighScores[static_cast<int>(i) + 1];
    entry.Name.Assign(Cp437FromUtf8(players[i].Name));
    entry.Score = 12345678;
    entry.Level = 17;
    entry.Speed = 100;
  }
  for (size_t i = 0; i < teams.size(); ++i) {
    TeamScoreEntry& entry = program.scores.TeamScores[static_cast<int>(i) + 1];
    entry.Name.Assign(teams[i].Name);
    entry.Score = 7;
    entry.Level = 9;
    entry.Speed = 1;
  }
  // The last place gets a name of its own, which Player1Entry is expected to hold after the call.
  program.scores.HighScores[10].Name.Assign("Zehnter");
  SaveHighScores(program.scores);
  SaveTeamScores(program.scores);
  program.scores = {};  // what the pages show comes from the files

  host.Run([&] {
        for (size_t i = 0; i < players.size(); ++i) {
          int row = static_cast<int>(i) + 10;
          const Case& c = players[i];
          int length = static_cast<int>(Cp437FromUtf8(c.Name).size());
          // A blank on either side is compared too, so a name that is a column off or has a stray
          // character beside it fails.
          EXPECT_EQ(host.TextAt(c.Column - 1, row, length + 2), " " + c.Name + " ") << "\"" << c.Name << "\"";
          // The points field is seven columns wide and ends at 45. Eight digits are not cut: they
          // start at 39 and run on to column 46.
          EXPECT_EQ(host.TextAt(39, row, 8), "12345678");
          EXPECT_EQ(host.TextAt(55, row, 3), " 17");
          EXPECT_EQ(host.TextAt(68, row, 3), "100");
        }
      })
      .Type("M")
      .WaitForText("TEAMS")
      .Run([&] {
        for (size_t i = 0; i < teams.size(); ++i) {
          int row = static_cast<int>(i) + 10;
          const Case& c = teams[i];
          int length = static_cast<int>(c.Name.size());
          EXPECT_EQ(host.TextAt(c.Column - 1, row, length + 2), " " + c.Name + " ") << c.Name;
          EXPECT_EQ(host.TextAt(49, row, 7), "      7");
          EXPECT_EQ(host.TextAt(62, row, 3), "  9");
          EXPECT_EQ(host.TextAt(71, row, 3), "  1");
        }
      })
      .Key(13, Scan::Enter);
  ShowHighScores(program, program.scores);
  // Every place of the player table passes through Player1Entry on its way to the screen.
  EXPECT_EQ(program.scores.Player1Entry.Name.Text(), "Zehnter");
}

// Only a damaged file holds such names: bell, backspace, line feed and carriage return show as
// their glyphs where the name stands, and the page around them stays as it was.
TEST_F(HighScoreScreenTest, ControlCodesInAStoredNameShowAsTheirGlyphs) {
  HighScoreEntry& entry = program.scores.HighScores[1];
  // The literal is split before the "b" because a hex escape takes in every hex digit after it:
  // written together, the last two characters would be read as 0xDB.
  entry.Name.Assign(std::string("a\x07\x08\x0A\x0D" "b"));
  entry.Score = 5;
  SaveHighScores(program.scores);
  program.scores = {};
  host.Run([&] {
        // Six characters start at column 26 - 3 = 23, and the check begins with the blank before
        // them. A code that moved the cursor instead of showing its glyph would displace the "b".
        EXPECT_EQ(host.TextAt(22, 10, 8), " a•◘◙♪b ") << host.Dump();
        EXPECT_EQ(host.TextAt(19, 11, 14), "--------------");
        EXPECT_EQ(host.TextAt(19, 4, 44), PlayerTitle);
      })
      .Key(13, Scan::Enter);
  ShowHighScores(program, program.scores);
}

TEST_F(HighScoreScreenTest, EachPageReadsItsFileAnewWheneverItIsDrawn) {
  auto rewriteFiles = [&] {
    program.scores.HighScores[1].Name.Assign("Neu");
    program.scores.HighScores[1].Score = 4711;
    SaveHighScores(program.scores);
    program.scores.TeamScores[1].Name.Assign("Neues Team");
    program.scores.TeamScores[1].Score = 815;
    SaveTeamScores(program.scores);
    // Only the files hold the news; a page that drew from memory would show the old rows.
    program.scores = {};
  };
  // The first visit to the team page shows the old rows, then the files change under it. "K" and
  // "M" draw both pages again, and each must show its new entry.
  host.Type("M")
      .WaitForText("TEAMS")
      .Run([&] {
        EXPECT_EQ(host.TextAt(14, 10, 33), std::string(33, '-'));
        rewriteFiles();
      })
      .Type("K")
      .WaitForText("SPIELER")
      .Run([&] {
        EXPECT_EQ(host.TextAt(24, 10, 3), "Neu");
        EXPECT_EQ(host.TextAt(39, 10, 7), "   4711");
        EXPECT_EQ(host.TextAt(19, 11, 14), "--------------");
      })
      .Type("M")
      .WaitForText("TEAMS")
      .Run([&] {
        EXPECT_EQ(host.TextAt(26, 10, 10), "Neues Team");
        EXPECT_EQ(host.TextAt(49, 10, 7), "    815");
      })
      .Key(13, Scan::Enter);
  ShowHighScores(program, program.scores);
  // Steps left over would mean that the screen was left early and checks above never ran.
  EXPECT_TRUE(host.ScriptDone());
}

TEST_F(HighScoreScreenTest, ThePointerIsShownWhileAPageWaitsAndHiddenWhenItLeaves) {
  // The reset leaves the visibility counter at -1; the pointer shows once it reaches 0.
  MouseReset(program);
  host.Run([&] { EXPECT_TRUE(machine.Mouse().PointerVisible()); })
      .Type("M")
      .WaitForText("TEAMS")
      .Run([&] { EXPECT_TRUE(machine.Mouse().PointerVisible()); })
      .Key(13, Scan::Enter);
  ShowHighScores(program, program.scores);
  EXPECT_FALSE(machine.Mouse().PointerVisible());
  // The exact count matters: one hide too many on a page switch would end at -2, which also reads
  // as hidden but would need two shows to undo.
  EXPECT_EQ(machine.Mouse().Visibility(), -1);
}

}  // namespace
}  // namespace zz::test
