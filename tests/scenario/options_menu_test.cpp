// The options menu: layout, its three modes, every click area and its condition, the colour rules,
// the files written and when, a damaged settings file, and the keys that stand in for a missing mouse.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "menus/options_menu.h"
#include "platform/cp437.h"
#include "platform/keys.h"
#include "startup/main_menu.h"
#include "storage/high_score_files.h"
#include "support/program_fixture.h"

namespace zz::test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

// The pixel the driver reports for the cell under the pointer.
constexpr int X(int column) { return 8 * (column - 1); }
// Rows work like columns: row 13 gives 8 * 12 = 96, the top pixel of that row.
constexpr int Y(int row) { return 8 * (row - 1); }

// The bytes are in the order worm 1, worm 2, digits, blocks, border, field, the same order AsBytes
// uses.
const Bytes StandardColours = {14, 11, 15, 9, 4, 5};
const Bytes Profile1Colours = {4, 3, 14, 9, 2, 0};
const Bytes Profile2Colours = {9, 11, 4, 3, 1, 0};
// Every stored file carries one byte more than its record: a save rewrites exactly one record, so a
// file that still ends in it has not been written.
constexpr unsigned char Untouched = 0xEE;

Bytes WithTail(Bytes bytes) {
  bytes.push_back(Untouched);
  return bytes;
}

// Gives a profile as the six bytes its file holds, so that colours in memory and stored files can
// be compared with the same constants.
Bytes AsBytes(const ColourProfile& p) { return {p.Worm1, p.Worm2, p.Digits, p.Blocks, p.Border, p.Field}; }

// A program in a fresh directory with the three profile files and data.ini, the menu not yet run.
class OptionsRig : public ProgramRig<> {
 public:
  // With driver set to false the host offers no mouse driver, for the tests that use the keys
  // alone.
  explicit OptionsRig(uint8_t active = 1, bool driver = true)
      : ProgramRig(HeadlessHost::Options{.MouseDriver = driver}) {
    DetectVideoSegment(program);
    MouseReset(program);
    WriteBytes("user0.dat", WithTail(StandardColours));
    WriteBytes("user1.dat", WithTail(Profile1Colours));
    WriteBytes("user2.dat", WithTail(Profile2Colours));
    WriteBytes("data.ini", {active, Untouched});
    // The number is set in memory as well as in data.ini, so that both agree when the menu starts.
    // The tests call the menu directly, without the start-up that comes before it in the program.
    program.colours.ActiveProfile = active;
  }

  // Script steps: a button held at a pixel for a moment and let go, clicks on the cells of the
  // items, and checks run when the steps before them are done.
  OptionsRig& Press(int x, int y, uint16_t buttons = LeftButton) {
    // The pauses give the menu time to see the button go down and come up again before the next
    // step.
    host.Mouse(buttons, x, y).WaitMs(20).Mouse(0, x, y).WaitMs(20);
    return *this;
  }
  OptionsRig& Click(int column, int row) { return Press(X(column), Y(row)); }
  // Rows 8 to 10 hold the three profiles. Their top pixels are 56, 64 and 72, each inside the
  // matching entry of ProfileArea.
  OptionsRig& ClickProfile(int profile) { return Click(9, 8 + profile); }
  OptionsRig& ClickActivate() { return Click(8, 13); }
  OptionsRig& ClickEdit() { return Click(8, 15); }
  OptionsRig& ClickConfirm() { return Click(8, 17); }
  OptionsRig& ClickLine(int line) { return Click(28, 9 + line); }
  OptionsRig& ClickColour(int colour) { return Click(70, 8 + colour); }
  // The check runs inside OptionsMenu, when the script reaches it, not where the test writes it
  // down. Whatever it captures by reference must still exist then.
  OptionsRig& Check(std::function<void()> check) {
    host.Run(std::move(check));
    return *this;
  }
  // The last step of a script: AKTIVIEREN pressed, and the menu gone before it is let go.
  void Leave() { host.Mouse(LeftButton, X(8), Y(13)); }

  // Runs the menu until AKTIVIEREN; the whole script must have been used.
  void RunToEnd() {
    // The queued clicks, keys and checks all happen during this call. It returns only once the
    // menu has been left, so a script has to end with Leave or the key A.
    OptionsMenu(program, program.colours);
    EXPECT_TRUE(host.ScriptDone()) << host.Dump();
  }

  // A panel is highlighted when its title and its frame are light green, 0x0A. The first letter of
  // the title and the top left corner stand for the whole.
  bool SettingsHighlighted() const { return host.AttrAt(34, 6) == 0x0A && host.AttrAt(25, 5) == 0x0A; }
  bool TableHighlighted() const { return host.AttrAt(65, 6) == 0x0A && host.AttrAt(63, 5) == 0x0A; }
  // The value part of a settings line, without the label that starts in column 28.
  std::string Line(int line) const { return host.TextAt(43, 9 + line, 16); }
};

// A text as the 16 cells of a settings line show it.
std::string Padded(std::string_view text) {
  // The cells are counted in CP437, where ü is one byte; in UTF-8 it takes two. "hellgrün" fills 8
  // cells and gets 8 blanks, though it is 9 bytes long. The text must not exceed 16 cells, since
  // the subtraction is unsigned.
  return std::string(text) + std::string(16 - Cp437FromUtf8(text).size(), ' ');
}

// ---------------------------------------------------------------------------------------------
// Layout

struct CellText {
  int Column, Row;
  const char* Text;
  uint8_t Attr;  // of every cell of the text
};

// Compares text and colour separately: first the whole text, then the attribute of each of its
// cells, so that a single wrongly coloured cell is reported by its index.
void ExpectTexts(const HeadlessHost& host, const std::vector<CellText>& texts) {
  for (const CellText& t : texts) {
    std::string text = t.Text;
    // The length in cells, not in UTF-8 bytes; a frame corner is three bytes long but covers one
    // cell.
    int length = static_cast<int>(Cp437FromUtf8(text).size());
    EXPECT_EQ(host.TextAt(t.Column, t.Row, length), text) << "at " << t.Column << "," << t.Row << "\n" << host.Dump();
    for (int i = 0; i < length; ++i)
      EXPECT_EQ(host.AttrAt(t.Column + i, t.Row), t.Attr) << "\"" << text << "\" cell " << i;
  }
}

TEST(OptionsMenuLayout, BrowsingTheStandardProfileDrawsEveryPanelAndNoEditButton) {
  OptionsRig rig(0);
  rig.Check([&] {
    ExpectTexts(rig.host, {
        // frame, title
        {1, 1, "┌", 0x0F}, {80, 1, "┐", 0x0F}, {1, 25, "└", 0x0F}, {80, 25, "┘", 0x0F},
        {13, 2, "┌", 0x0F}, {67, 4, "┘", 0x0F}, {29, 3, "*** OPTIONEN - MENÜ ***", 0x0B},
        // colour table panel
        {63, 5, "┌", 0x0F}, {77, 5, "┐", 0x0F}, {65, 6, "FARBTABELLE", 0x0F},
        {63, 7, "├", 0x0F}, {77, 7, "┤", 0x0F}, {63, 24, "└", 0x0F}, {77, 24, "┘", 0x0F},
        // rules panel
        {25, 17, "┌", 0x0F}, {60, 17, "┐", 0x0F}, {27, 18, "BESTIMMUNGEN FÜR FARBZUWEISUNGEN", 0x0F},
        {25, 19, "├", 0x0F}, {60, 19, "┤", 0x0F}, {25, 24, "└", 0x0F}, {60, 24, "┘", 0x0F},
        {27, 20, "Würmer verschieden | Rand/Fläche", 0x0F},
        {27, 21, "von schwarz bis hellgrau | Rand ", 0x0F},
        {27, 22, "<> Fläche | Wurm weder Rand noch", 0x0F},
        {27, 23, "Fläche | Block/Zahlen <> Fläche", 0x0F}, {58, 23, " ", 0x0B},
        // settings panel and the standard colours
        {25, 5, "┌", 0x0F}, {60, 5, "┐", 0x0F}, {34, 6, "FARBEINSTELLUNGEN", 0x0F},
        {25, 7, "├", 0x0F}, {60, 7, "┤", 0x0F}, {25, 16, "└", 0x0F}, {60, 16, "┘", 0x0F},
        {28, 9, "Wurmfarbe 1  : ", 0x0F}, {43, 9, "gelb", 0x0E},
        {28, 10, "Wurmfarbe 2  : ", 0x0F}, {43, 10, "hellcyan", 0x0B},
        {28, 11, "Ziffernfarbe : ", 0x0F}, {43, 11, "weiß", 0x0F},
        {28, 12, "Blockfarbe   : ", 0x0F}, {43, 12, "hellblau", 0x09},
        {28, 13, "Randfarbe    : ", 0x0F}, {43, 13, "rot", 0x04},
        {28, 14, "Flächenfarbe : ", 0x0F}, {43, 14, "lila", 0x05},
        // profile panel and AKTIVIEREN closing the column
        {4, 5, "┌", 0x0F}, {22, 5, "┐", 0x0F}, {10, 6, "PROFIL", 0x0F}, {4, 7, "├", 0x0F}, {22, 7, "┤", 0x0F},
        {4, 11, "└", 0x0F}, {22, 11, "┘", 0x0F},
        {4, 12, "┌", 0x0F}, {22, 12, "┐", 0x0F}, {8, 13, "AKTIVIEREN", 0x0E}, {4, 14, "└", 0x0F}, {22, 14, "┘", 0x0F},
    });
    // Profile 0 is fixed, so the column ends below AKTIVIEREN and this row stays blank.
    EXPECT_EQ(rig.host.TextAt(2, 15, 22), std::string(22, ' '));  // no BEARBEITEN for STANDARD
    EXPECT_EQ(rig.host.TextAt(2, 17, 22), std::string(22, ' '));  // no BESTÄTIGEN while browsing
    EXPECT_EQ(rig.host.TextAt(3, 20, 10), "Ohne Maus:");  // the keys that stand in for the mouse
    EXPECT_FALSE(rig.machine.Cursor().Visible());
    EXPECT_TRUE(rig.machine.Mouse().PointerVisible());
  });
  // Nothing has been checked up to here: the steps are only queued, and RunToEnd plays them.
  rig.Leave();
  rig.RunToEnd();
}

TEST(OptionsMenuLayout, TheColourTableNamesEachColourInItsOwnColourCentredOnColumn70) {
  struct Entry {
    int Column;
    const char* Name;
    uint8_t Attr;
  };
  // The column is 70 minus half the length of the name, rounded down: "schwarz" has 7 letters and
  // starts at 70 - 3 = 67, "dunkelgrau" has 10 and starts at 65. The attribute is the colour's own
  // number on black, except for black itself.
  const Entry table[16] = {
      {67, "schwarz", 0x70}, {68, "blau", 0x01},       {68, "grün", 0x02},     {68, "cyan", 0x03},
      {69, "rot", 0x04},     {68, "lila", 0x05},       {68, "braun", 0x06},    {66, "hellgrau", 0x07},
      {65, "dunkelgrau", 0x08}, {66, "hellblau", 0x09}, {66, "hellgrün", 0x0A}, {66, "hellcyan", 0x0B},
      {67, "hellrot", 0x0C}, {65, "hellviolett", 0x0D}, {68, "gelb", 0x0E},    {68, "weiß", 0x0F},
  };
  OptionsRig rig(1);
  rig.Check([&] {
    for (int colour = 0; colour < 16; ++colour) {
      const Entry& e = table[colour];
      EXPECT_EQ(Utf8FromCp437(ColourNames[colour]), e.Name);
      ExpectTexts(rig.host, {{e.Column, 8 + colour, e.Name, e.Attr}});
      // A blank to the left shows that the name does not begin earlier than expected.
      EXPECT_EQ(rig.host.CharAt(e.Column - 1, 8 + colour), ' ') << e.Name;
    }
  });
  rig.Leave();
  rig.RunToEnd();
}

TEST(OptionsMenuLayout, TheSelectorPutsTheActiveNameOnARedBarAndShowsNoNamesForADamagedNumber) {
  struct Case {
    uint8_t Active;
    bool NamesShown;
    bool EditButton;
  };
  // 7 stands for a damaged settings number. It matches no row, so no names appear, but the edit
  // button does, because only profile 0 goes without it.
  const Case cases[] = {{0, true, false}, {1, true, true}, {2, true, true}, {7, false, true}};
  const char* rows[3] = {"   STANDARD    ", "   PROFIL 1    ", "   PROFIL 2    "};  // columns 6 to 20
  for (const Case& c : cases) {
    OptionsRig rig(c.Active);
    rig.Check([&] {
      for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rig.host.TextAt(6, 8 + i, 15), c.NamesShown ? rows[i] : std::string(15, ' '))
            << "profile " << int(c.Active) << "\n" << rig.host.Dump();
        uint8_t bar = i == c.Active ? 0x4F : 0x0F;
        // Without names there is no bar to look at, so colours are compared only for the real
        // profiles. Column 9 is the first letter of a name, white when inactive; columns 6 and 20
        // are the padding, light cyan when inactive.
        if (c.Active < 3) {
          EXPECT_EQ(rig.host.AttrAt(6, 8 + i), i == c.Active ? 0x4F : 0x0B) << int(c.Active) << " row " << i;
          EXPECT_EQ(rig.host.AttrAt(9, 8 + i), bar);
          EXPECT_EQ(rig.host.AttrAt(20, 8 + i), i == c.Active ? 0x4F : 0x0B);
        }
      }
      if (c.EditButton) {
        ExpectTexts(rig.host, {{4, 14, "├", 0x0F}, {22, 14, "┤", 0x0F}, {8, 15, "BEARBEITEN", 0x0E},
                               {4, 16, "└", 0x0F}, {22, 16, "┘", 0x0F}});
      }
      // The frame's side stands in this row exactly when the button is there, so the comparison
      // covers both cases.
      EXPECT_EQ(rig.host.TextAt(4, 15, 1) == "│", c.EditButton);
    });
    rig.Leave();
    rig.RunToEnd();
  }
}

TEST(OptionsMenuLayout, AStoredColourAbove15ShowsAsInvalidWithItsNumber) {
  // 16 is the first number past the sixteen colours, 255 the largest a byte can hold.
  for (int colour : {16, 23, 255}) {
    OptionsRig rig(1);
    // This replaces the file the rig has just written. It has to happen before RunToEnd, since the
    // menu reads the profile when it draws.
    WriteBytes("user1.dat", {static_cast<unsigned char>(colour), 3, 14, 9, 2, 0});
    std::string expected = "ungültig (" + std::to_string(colour) + ")";
    rig.Check([&] {
      EXPECT_EQ(rig.Line(0), Padded(expected)) << rig.host.Dump();
      EXPECT_EQ(rig.host.AttrAt(43, 9), 0x0F);
      // The last character of the text, so that the number is white too: "ungültig (16)" has 13
      // cells and ends in column 55.
      EXPECT_EQ(rig.host.AttrAt(43 + static_cast<int>(Cp437FromUtf8(expected).size()) - 1, 9), 0x0F);
      EXPECT_EQ(rig.Line(1), Padded("cyan"));
    });
    rig.Leave();
    rig.RunToEnd();
  }
}

TEST(OptionsMenuLayout, SchwarzIsBlackOnLightGreyInTheTableAndInTheSettingsLines) {
  OptionsRig rig(1);  // profile 1 has a black field
  rig.Check([&] {
    EXPECT_EQ(rig.host.TextAt(67, 8, 7), "schwarz");
    // 0x70 is black on light grey; as black on black the name could not be seen.
    EXPECT_EQ(rig.host.AttrAt(67, 8), 0x70);
    EXPECT_EQ(rig.host.AttrAt(73, 8), 0x70);
    // The mask keeps the three background bits. Column 74 is the first cell after the name, and
    // grey there would mean that the background runs on.
    EXPECT_EQ(rig.host.AttrAt(74, 8) & 0x70, 0);  // only the name itself is on grey
    EXPECT_EQ(rig.Line(5), Padded("schwarz"));
    EXPECT_EQ(rig.host.AttrAt(43, 14), 0x70);
    EXPECT_EQ(rig.host.AttrAt(49, 14), 0x70);
  });
  rig.ClickEdit().ClickLine(2).ClickColour(0).Check([&] {
    EXPECT_EQ(rig.Line(2), Padded("schwarz"));
    EXPECT_EQ(rig.host.AttrAt(43, 11), 0x70);
    EXPECT_EQ(rig.host.AttrAt(50, 11) & 0x70, 0);  // the grey ends with the name
  });
  // Black digits on the black field break a rule and leave the confirm button grey. The digits go
  // back to yellow first; otherwise the edit could not be confirmed, and AKTIVIEREN does nothing
  // while editing.
  rig.ClickLine(2).ClickColour(14).ClickConfirm().Leave();
  rig.RunToEnd();
}

TEST(WriteColourNameTest, LeavesWhiteOnBlackAsTheConsoleColours) {
  OptionsRig rig(1);
  // The menu is not run here. Cyan on magenta is set before each call, so colours left as they
  // were would be noticed. 0 takes the special case for black, and 99 is no colour at all.
  for (uint8_t colour : {uint8_t{0}, uint8_t{7}, uint8_t{12}, uint8_t{99}}) {
    rig.program.console.TextColor(3);
    rig.program.console.TextBackground(5);
    rig.program.console.GotoXY(10, 10);
    WriteColourName(rig.program.console, colour);
    EXPECT_EQ(rig.program.console.Attribute(), 0x0F) << int(colour);
  }
}

// ---------------------------------------------------------------------------------------------
// Modes

TEST(OptionsMenuModes, EditingGreysTheProfileButtonsAndAddsAYellowConfirmButton) {
  // One script walks through the states in turn: browsing to editing, to picking a colour, back to
  // editing and back to browsing. At each stop it looks at the highlights and the button colours.
  OptionsRig rig(2);
  rig.ClickEdit().Check([&] {
    EXPECT_TRUE(rig.SettingsHighlighted()) << rig.host.Dump();
    EXPECT_EQ(rig.host.AttrAt(60, 16), 0x0A);
    EXPECT_FALSE(rig.TableHighlighted());
    ExpectTexts(rig.host, {{8, 13, "AKTIVIEREN", 0x07}, {8, 15, "BEARBEITEN", 0x07}, {4, 14, "├", 0x0F},
                           {22, 14, "┤", 0x0F}, {4, 16, "├", 0x0F}, {22, 16, "┤", 0x0F},
                           {8, 17, "BESTÄTIGEN", 0x0E}, {4, 18, "└", 0x0F}, {22, 18, "┘", 0x0F},
                           {4, 12, "┌", 0x0F}});
  });
  // Picking moves the highlight from the settings to the colour table and turns the confirm button
  // grey. The line being changed goes blank while the others keep their names.
  rig.ClickLine(0).Check([&] {
    EXPECT_TRUE(rig.TableHighlighted()) << rig.host.Dump();
    EXPECT_EQ(rig.host.AttrAt(77, 24), 0x0A);
    EXPECT_FALSE(rig.SettingsHighlighted());
    EXPECT_EQ(rig.host.AttrAt(25, 5), 0x0F);
    EXPECT_EQ(rig.host.AttrAt(8, 17), 0x07);
    EXPECT_EQ(rig.Line(0), std::string(16, ' '));
    EXPECT_EQ(rig.Line(1), Padded("hellcyan"));
  });
  rig.ClickColour(13).Check([&] {
    EXPECT_TRUE(rig.SettingsHighlighted());
    EXPECT_FALSE(rig.TableHighlighted());
    EXPECT_EQ(rig.host.AttrAt(8, 17), 0x0E);
    EXPECT_EQ(rig.Line(0), Padded("hellviolett"));
    EXPECT_EQ(rig.host.AttrAt(43, 9), 0x0D);
  });
  // Confirming takes the third button away, so its rows are cleared and the frame closes again
  // below BEARBEITEN.
  rig.ClickConfirm().Check([&] {
    EXPECT_FALSE(rig.SettingsHighlighted());
    EXPECT_EQ(rig.host.TextAt(4, 17, 19), std::string(19, ' ')) << rig.host.Dump();
    ExpectTexts(rig.host, {{8, 13, "AKTIVIEREN", 0x0E}, {8, 15, "BEARBEITEN", 0x0E}, {4, 16, "└", 0x0F},
                           {43, 9, "hellviolett", 0x0D}});
  });
  rig.Leave();
  rig.RunToEnd();
  // The mouse driver keeps a counter that stands at -1 after a reset; showing the pointer adds one
  // and hiding it takes one off. Back at -1 means that no show or hide was left over.
  EXPECT_EQ(rig.machine.Mouse().Visibility(), -1);  // shows and hides balance out
}

TEST(OptionsMenuModes, SwitchingProfilesShowsTheStoredColoursOfTheNewOne) {
  OptionsRig rig(0);
  rig.ClickProfile(2).Check([&] {
    EXPECT_EQ(rig.host.TextAt(6, 10, 15), "   PROFIL 2    ");
    EXPECT_EQ(rig.host.AttrAt(6, 10), 0x4F);
    EXPECT_EQ(rig.host.TextAt(6, 8, 15), "   STANDARD    ");
    EXPECT_EQ(rig.host.AttrAt(9, 8), 0x0F);
    // The names of Profile2Colours in line order: 9, 11, 4, 3, 1, 0.
    const char* names[6] = {"hellblau", "hellcyan", "rot", "cyan", "blau", "schwarz"};
    for (int line = 0; line < 6; ++line) EXPECT_EQ(rig.Line(line), Padded(names[line])) << line;
    EXPECT_EQ(rig.host.TextAt(8, 15, 10), "BEARBEITEN");
  });
  // Going back to STANDARD has to remove the edit button that profile 2 brought.
  rig.ClickProfile(0).Check([&] {
    EXPECT_EQ(rig.Line(0), Padded("gelb"));
    EXPECT_EQ(rig.host.TextAt(8, 15, 10), "          ");
  });
  rig.Leave();
  rig.RunToEnd();
}

TEST(OptionsMenuModes, TheConfirmButtonFollowsTheRulesOnlyAfterAPick) {
  OptionsRig rig(1);
  WriteBytes("user1.dat", WithTail({5, 5, 14, 9, 2, 0}));  // both worms magenta: breaks a rule
  // Both worms have colour 5, yet the button is yellow: the rules are not applied on entering the
  // edit.
  rig.ClickEdit().Check([&] { EXPECT_EQ(rig.host.AttrAt(8, 17), 0x0E); });
  // Field 8 lies beyond light grey, and this pick is the first time the rules are looked at.
  rig.ClickLine(5).ClickColour(8).Check([&] { EXPECT_EQ(rig.host.AttrAt(8, 17), 0x07); });
  rig.ClickConfirm().Check([&] { EXPECT_TRUE(rig.SettingsHighlighted()) << "a grey button does nothing"; });
  rig.ClickLine(1).ClickColour(3).Check([&] { EXPECT_EQ(rig.host.AttrAt(8, 17), 0x07); });  // field still 8
  // Field 0 puts the last broken rule right: 5, 3, 14, 9, 2, 0 holds.
  rig.ClickLine(5).ClickColour(0).Check([&] { EXPECT_EQ(rig.host.AttrAt(8, 17), 0x0E); });
  // Border 12 is beyond light grey; 7 in the next line is the highest number allowed.
  rig.ClickLine(4).ClickColour(12).Check([&] { EXPECT_EQ(rig.host.AttrAt(8, 17), 0x07); });
  rig.ClickLine(4).ClickColour(7).Check([&] { EXPECT_EQ(rig.host.AttrAt(8, 17), 0x0E); });
  rig.ClickConfirm().Leave();
  rig.RunToEnd();
  EXPECT_EQ(ReadBytes("user1.dat"), Bytes({5, 3, 14, 9, 7, 0}));
}

TEST(OptionsMenuModes, StoredColoursThatBreakARuleAreSavedUnchangedWhenConfirmedAtOnce) {
  OptionsRig rig(2);
  // Two rules are broken here: the worms are alike, and the border equals the field.
  WriteBytes("user2.dat", WithTail({9, 9, 4, 3, 1, 1}));
  rig.ClickEdit().ClickConfirm().Leave();
  rig.RunToEnd();
  // The six bytes are the same as before, but the extra byte is gone, which shows that the file
  // really was written.
  EXPECT_EQ(ReadBytes("user2.dat"), Bytes({9, 9, 4, 3, 1, 1}));
}

TEST(OptionsMenuModes, ButtonsAndPanelsWaitWhileAColourIsPicked) {
  OptionsRig rig(1);
  rig.ClickEdit().ClickLine(3).Check([&] { EXPECT_TRUE(rig.TableHighlighted()); });
  rig.ClickConfirm().ClickLine(0).ClickActivate().ClickProfile(2).Check([&] {
    EXPECT_TRUE(rig.TableHighlighted()) << rig.host.Dump();
    EXPECT_EQ(rig.Line(0), Padded("rot"));
    EXPECT_EQ(rig.program.colours.ActiveProfile, 1);
  });
  // 9 is the colour the blocks already have. The saved bytes therefore equal the profile, and only
  // the missing extra byte tells that it was written.
  rig.ClickColour(9).ClickConfirm().Leave();
  rig.RunToEnd();
  EXPECT_EQ(ReadBytes("user1.dat"), Profile1Colours);
}

// ---------------------------------------------------------------------------------------------
// Click areas: every area is probed just inside its corners and just outside each side, with the
// left button, the right button and both.

struct Area {
  const char* Name;
  // Pixels. The limits themselves lie outside the area on all four sides, so a line shared by two
  // neighbours, such as y = 60 between STANDARD and PROFIL 1, belongs to neither.
  int Left, Top, Right, Bottom;
};

struct Probe {
  int X, Y;
  uint16_t Buttons;
  bool Counts;  // a left click strictly inside
};

// Gives eight probes: two inside at opposite corners, one on each of the four limits, and two in
// the middle with the wrong buttons. For AKTIVIEREN at 30, 90, 165, 100 the inside ones are 31,91
// and 164,99, and the left limit is tried at 30,95.
std::vector<Probe> ProbesOf(const Area& a) {
  int midX = (a.Left + a.Right) / 2;
  int midY = (a.Top + a.Bottom) / 2;
  std::vector<Probe> probes = {
      {a.Left + 1, a.Top + 1, LeftButton, true}, {a.Right - 1, a.Bottom - 1, LeftButton, true},
      {a.Left, midY, LeftButton, false},        {a.Right, midY, LeftButton, false},
      {midX, a.Top, LeftButton, false},         {midX, a.Bottom, LeftButton, false},
      {midX, midY, RightButton, false},         {midX, midY, LeftButton | RightButton, false},
  };
  return probes;
}

// The defaulted comparison of Seen compares its Colours with this, so it has to be declared before
// that struct.
bool operator==(const ColourProfile& a, const ColourProfile& b) { return AsBytes(a) == AsBytes(b); }

// What one probe did to the menu.
struct Seen {
  // True when the menu returned on its own before the check after the probe could run.
  bool Ended = false;
  uint8_t Active = 0;
  bool Editing = false;
  bool Picking = false;
  // Taken from memory, not from the screen; left at its default when the menu ended.
  ColourProfile Colours;

  bool operator==(const Seen&) const = default;
};

// Lets a failed comparison print both sides, for example "running profile 1 editing colours 4 3 14
// 9 2 0".
std::ostream& operator<<(std::ostream& out, const Seen& s) {
  out << (s.Ended ? "ended" : "running") << " profile " << int(s.Active) << (s.Editing ? " editing" : "")
      << (s.Picking ? " picking" : "") << " colours";
  for (unsigned char b : AsBytes(s.Colours)) out << ' ' << int(b);
  return out;
}

enum class Mode { Browsing, Editing, Picking };

// Brings the menu into `mode` (editing and picking by clicks, picking on settings line 0), applies
// the probe, and reports what the menu then shows.
Seen ProbeMenu(uint8_t active, Mode mode, const Probe& probe) {
  OptionsRig rig(active);
  if (mode != Mode::Browsing) rig.ClickEdit();
  if (mode == Mode::Picking) rig.ClickLine(0);
  Seen seen;
  // Assumed until the check proves otherwise. If the probe ends the menu, the script never gets to
  // the check and the value stays true.
  seen.Ended = true;
  rig.Press(probe.X, probe.Y, probe.Buttons).Check([&] {
    seen.Ended = false;
    seen.Active = rig.program.colours.ActiveProfile;
    seen.Editing = rig.SettingsHighlighted() || rig.TableHighlighted();
    seen.Picking = rig.TableHighlighted();
    seen.Colours = rig.program.colours.ActiveColours;
    // Breaks out of the running menu with RunStopped, caught below, so no click on AKTIVIEREN is
    // needed and the result shows the probe alone.
    StopRun();
  });
  try {
    OptionsMenu(rig.program, rig.program.colours);
    // Reached only when the menu returned by itself, which means that the probe activated the
    // profile.
    seen.Active = rig.program.colours.ActiveProfile;
  } catch (const RunStopped&) {
  }
  return seen;
}

// Takes the bytes in file order; there must be at least six.
ColourProfile ColoursOf(const Bytes& b) { return {b[0], b[1], b[2], b[3], b[4], b[5]}; }

// Between PROFIL 1 and PROFIL 2 the pixels from 65 to 70 belong to no item. The text rows start at
// 56, 64 and 72, so each falls into its own area.
const Area ProfileArea[3] = {{"STANDARD", 35, 50, 160, 60}, {"PROFIL 1", 35, 60, 160, 65}, {"PROFIL 2", 35, 70, 160, 80}};
const Area ActivateArea{"AKTIVIEREN", 30, 90, 165, 100};
const Area EditArea{"BEARBEITEN", 30, 105, 165, 115};
const Area ConfirmArea{"BESTÄTIGEN", 30, 120, 165, 130};
// The bands are uneven, but the top pixels of rows 9 to 14, which are 64, 72, 80, 88, 96 and 104,
// each fall strictly inside one.
const Area LineArea[6] = {{"line 0", 210, 60, 450, 65}, {"line 1", 210, 65, 450, 75}, {"line 2", 210, 75, 450, 85},
                          {"line 3", 210, 85, 450, 95}, {"line 4", 210, 95, 450, 100}, {"line 5", 210, 100, 450, 110}};
// Seventeen limits for sixteen bands: colour c lies between entry c and entry c + 1. Colour 7
// reaches from 105 to 115, and its row 15 begins at 112.
const int ColourBand[17] = {50, 60, 70, 75, 85, 90, 100, 105, 115, 125, 130, 140, 145, 155, 165, 175, 180};

// A damaged number has no file to load from, so the menu shows what is in memory, and that is all
// zeros in a fresh rig. The zeros are static because a reference to them is returned.
const Bytes& StoredColours(uint8_t active) {
  static const Bytes zeros(6, 0);
  return active == 0 ? StandardColours : active == 1 ? Profile1Colours : active == 2 ? Profile2Colours : zeros;
}

// The state of a menu that was only opened, or that ignored the click.
Seen Browsing(uint8_t active) { return {false, active, false, false, ColoursOf(StoredColours(active))}; }

TEST(OptionsMenuAreas, TheProfilePanelReactsToLeftClicksStrictlyInsideWhereTheConditionHolds) {
  struct Case {
    uint8_t Active;
    Area Where;
    Seen Inside;  // what a left click inside does; every other probe must leave the menu as it was
  };
  const Seen ended{true, 0, false, false, {}};
  std::vector<Case> cases;
  // Four profile numbers with seven areas each and eight probes per area make 224 separate menu
  // runs, each in a rig of its own, so no probe can affect the next.
  for (int profileNumber : {0, 1, 2, 7}) {
    auto active = static_cast<uint8_t>(profileNumber);
    for (int profile = 0; profile < 3; ++profile)
      cases.push_back({active, ProfileArea[profile],
                       active == profile ? Browsing(active) : Browsing(static_cast<uint8_t>(profile))});
    Seen activated = ended;
    activated.Active = active;
    cases.push_back({active, ActivateArea, activated});
    Seen editing = Browsing(active);
    // BEARBEITEN works for the damaged number too; only profile 0 ignores the place where the
    // button would be.
    editing.Editing = active != 0;
    cases.push_back({active, EditArea, editing});
    // The confirm button and the settings lines must not react while browsing.
    cases.push_back({active, ConfirmArea, Browsing(active)});
    cases.push_back({active, LineArea[0], Browsing(active)});
  }
  for (const Case& c : cases) {
    for (const Probe& probe : ProbesOf(c.Where)) {
      Seen seen = ProbeMenu(c.Active, Mode::Browsing, probe);
      Seen expected = probe.Counts ? c.Inside : Browsing(c.Active);
      // ProbeMenu reads no colours from a menu that has ended, so they are left out of this
      // comparison.
      if (expected.Ended) seen.Colours = {};
      EXPECT_EQ(seen, expected) << c.Where.Name << " with profile " << int(c.Active) << " at " << probe.X << ","
                                << probe.Y << " buttons " << probe.Buttons;
    }
  }
}

TEST(OptionsMenuAreas, WhileEditingOnlyTheSettingsLinesAndAnAllowedConfirmReact) {
  const ColourProfile stored = ColoursOf(Profile1Colours);
  const Seen editing{false, 1, true, false, stored};
  const Seen picking{false, 1, true, true, stored};
  struct Case {
    Area Where;
    Seen Inside;
  };
  std::vector<Case> cases;
  for (const Area& line : LineArea) cases.push_back({line, picking});
  // Confirming straight away saves the colours unchanged, hence the plain browsing state of
  // profile 1.
  cases.push_back({ConfirmArea, Browsing(1)});
  cases.push_back({ActivateArea, editing});
  cases.push_back({EditArea, editing});
  for (const Area& profile : ProfileArea) cases.push_back({profile, editing});
  // The sixteen bands taken together as one area, which does nothing until a line has been chosen.
  cases.push_back({{"colour table", 500, 50, 605, 180}, editing});
  for (const Case& c : cases) {
    for (const Probe& probe : ProbesOf(c.Where)) {
      Seen seen = ProbeMenu(1, Mode::Editing, probe);
      EXPECT_EQ(seen, probe.Counts ? c.Inside : editing)
          << c.Where.Name << " at " << probe.X << "," << probe.Y << " buttons " << probe.Buttons;
    }
  }
}

TEST(OptionsMenuAreas, WhilePickingOnlyTheSixteenColourBandsReactAndEachGivesItsColour) {
  ColourProfile stored = ColoursOf(Profile1Colours);
  const Seen picking{false, 1, true, true, stored};
  for (int colour = 0; colour < 16; ++colour) {
    Area band{"colour band", 500, ColourBand[colour], 605, ColourBand[colour + 1]};
    Seen picked{false, 1, true, false, stored};
    picked.Colours.Worm1 = static_cast<uint8_t>(colour);
    for (const Probe& probe : ProbesOf(band)) {
      Seen seen = ProbeMenu(1, Mode::Picking, probe);
      EXPECT_EQ(seen, probe.Counts ? picked : picking)
          << "colour " << colour << " at " << probe.X << "," << probe.Y << " buttons " << probe.Buttons;
    }
  }
  // These areas all lie to the left of the table and must neither end the pick nor move it to
  // another line.
  for (const Area& other : {LineArea[0], LineArea[3], ConfirmArea, ActivateArea, EditArea, ProfileArea[2]})
    for (const Probe& probe : ProbesOf(other))
      EXPECT_EQ(ProbeMenu(1, Mode::Picking, probe), picking) << other.Name << " at " << probe.X << "," << probe.Y;
}

TEST(OptionsMenuAreas, EveryCellOfAnItemAsTheTerminalReportsItHitsThatItem) {
  // The terminal reports the top left pixel of a cell; the bands were drawn for exactly that.
  struct Case {
    int FirstColumn, LastColumn, Row;
    Mode InMode;
    Seen Expected;
  };
  ColourProfile stored = ColoursOf(Profile1Colours);
  ColourProfile grey = stored;
  grey.Worm1 = 7;
  // The columns are the outermost cells whose left pixel is inside the area. For a profile, column
  // 6 gives 40 and column 20 gives 152, both between 35 and 160, while column 5 gives 32 and
  // column 21 gives 160, the limit itself.
  const Case cases[] = {
      {6, 20, 8, Mode::Browsing, Browsing(0)},
      {6, 20, 10, Mode::Browsing, Browsing(2)},
      {5, 21, 15, Mode::Browsing, {false, 1, true, false, stored}},
      {28, 57, 14, Mode::Editing, {false, 1, true, true, stored}},
      {5, 21, 17, Mode::Editing, Browsing(1)},
      {64, 76, 15, Mode::Picking, {false, 1, true, false, grey}},
  };
  for (const Case& c : cases)
    for (int column : {c.FirstColumn - 1, c.FirstColumn, c.LastColumn, c.LastColumn + 1}) {
      bool inside = column >= c.FirstColumn && column <= c.LastColumn;
      Seen unchanged = c.InMode == Mode::Browsing ? Browsing(1)
                       : c.InMode == Mode::Editing ? Seen{false, 1, true, false, stored}
                                                   : Seen{false, 1, true, true, stored};
      EXPECT_EQ(ProbeMenu(1, c.InMode, {X(column), Y(c.Row), LeftButton, inside}), inside ? c.Expected : unchanged)
          << "column " << column << " row " << c.Row;
    }
}

// ---------------------------------------------------------------------------------------------
// Colour rules

TEST(ColourRulesTest, PassAndFailExactlyAsTheRuleTextSays) {
  struct Case {
    const char* What;
    ColourProfile Colours;  // worm 1, worm 2, digits, blocks, border, field
    bool Holds;
  };
  // Each failing case changes one value of the profile 1 defaults and so breaks a single rule. The
  // digits may match anything but the field, and the blocks may match a worm or the border.
  const Case cases[] = {
      {"standard defaults", {14, 11, 15, 9, 4, 5}, true},
      {"profile 1 defaults", {4, 3, 14, 9, 2, 0}, true},
      {"profile 2 defaults", {9, 11, 4, 3, 1, 0}, true},
      {"border and field at light grey and black", {4, 3, 14, 9, 7, 0}, true},
      {"digits like a worm, the blocks and the border", {4, 3, 4, 9, 2, 0}, true},
      {"digits like the blocks", {4, 3, 9, 9, 2, 0}, true},
      {"digits like the border", {4, 3, 2, 9, 2, 0}, true},
      {"blocks like a worm", {4, 3, 14, 3, 2, 0}, true},
      {"blocks like the border", {4, 3, 14, 2, 2, 0}, true},
      {"worms alike", {4, 4, 14, 9, 2, 0}, false},
      {"border dark grey", {4, 3, 14, 9, 8, 0}, false},
      {"field dark grey", {4, 3, 14, 9, 2, 8}, false},
      {"field white", {4, 3, 14, 9, 2, 15}, false},
      {"border like field", {4, 3, 14, 9, 2, 2}, false},
      {"worm 1 like border", {2, 3, 14, 9, 2, 0}, false},
      {"worm 2 like border", {4, 2, 14, 9, 2, 0}, false},
      {"worm 1 like field", {0, 3, 14, 9, 2, 0}, false},
      {"worm 2 like field", {4, 0, 14, 9, 2, 0}, false},
      {"blocks like field", {4, 3, 14, 0, 2, 0}, false},
      {"digits like field", {4, 3, 0, 9, 2, 0}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(ColourRulesHold(c.Colours), c.Holds) << c.What;
}

// ---------------------------------------------------------------------------------------------
// Files

std::set<std::string> FilesHere() {
  std::set<std::string> names;
  // Lists the current directory, which is the rig's own fresh one.
  for (const auto& entry : fs::directory_iterator(".")) names.insert(entry.path().filename().string());
  return names;
}

const std::set<std::string> StartFiles = {"data.ini", "user0.dat", "user1.dat", "user2.dat"};

TEST(OptionsMenuFiles, SwitchingWritesNothingAndAktivierenWritesOnlyTheSettingsByte) {
  OptionsRig rig(0);
  rig.ClickProfile(1).ClickProfile(2).Check([&] {
    // The extra byte is still there, so neither switch has written the settings.
    EXPECT_EQ(ReadBytes("data.ini"), Bytes({0, Untouched}));
    EXPECT_EQ(AsBytes(rig.program.colours.ActiveColours), Profile2Colours);
  });
  rig.Leave();
  rig.RunToEnd();
  EXPECT_EQ(ReadBytes("data.ini"), Bytes({2}));
  EXPECT_EQ(ReadBytes("user0.dat"), WithTail(StandardColours));
  EXPECT_EQ(ReadBytes("user1.dat"), WithTail(Profile1Colours));
  EXPECT_EQ(ReadBytes("user2.dat"), WithTail(Profile2Colours));
  EXPECT_EQ(AsBytes(rig.program.colours.ActiveColours), Profile2Colours);  // the game draws in them
  EXPECT_EQ(FilesHere(), StartFiles);
}

TEST(OptionsMenuFiles, AConfirmedEditWritesTheActiveProfileFileAndNothingElse) {
  OptionsRig rig(1);
  rig.ClickEdit().ClickLine(0).ClickColour(10).ClickLine(2).ClickColour(4).Check([&] {
    EXPECT_EQ(ReadBytes("user1.dat"), WithTail(Profile1Colours)) << "nothing is saved before BESTÄTIGEN";
    // A pick goes into both copies in memory at once; only the file waits for BESTÄTIGEN.
    EXPECT_EQ(AsBytes(rig.program.colours.ActiveColours), Bytes({10, 3, 4, 9, 2, 0}));
    EXPECT_EQ(AsBytes(rig.program.colours.ProfileBuffer), Bytes({10, 3, 4, 9, 2, 0}));
  });
  rig.ClickConfirm().Check([&] {
    EXPECT_EQ(ReadBytes("user1.dat"), Bytes({10, 3, 4, 9, 2, 0}));
    // Confirming leaves the settings alone; the byte is written when the menu is left by
    // AKTIVIEREN.
    EXPECT_EQ(ReadBytes("data.ini"), Bytes({1, Untouched}));
    EXPECT_EQ(rig.Line(0), Padded("hellgrün"));  // the redraw reloads what was saved
  });
  rig.Leave();
  rig.RunToEnd();
  EXPECT_EQ(ReadBytes("data.ini"), Bytes({1}));
  EXPECT_EQ(ReadBytes("user0.dat"), WithTail(StandardColours));
  EXPECT_EQ(ReadBytes("user2.dat"), WithTail(Profile2Colours));
  EXPECT_EQ(FilesHere(), StartFiles);
}

TEST(OptionsMenuFiles, EditingOneProfileAndActivatingAnotherKeepsBoth) {
  OptionsRig rig(2);
  // The edit has to be confirmed before the profile is clicked, because the profiles do not react
  // while editing. Field 6 keeps the rules, so the confirm button is available.
  rig.ClickEdit().ClickLine(5).ClickColour(6).ClickConfirm().ClickProfile(1).Leave();
  rig.RunToEnd();
  EXPECT_EQ(ReadBytes("user2.dat"), Bytes({9, 11, 4, 3, 1, 6}));
  EXPECT_EQ(ReadBytes("user1.dat"), WithTail(Profile1Colours));
  EXPECT_EQ(ReadBytes("data.ini"), Bytes({1}));
  EXPECT_EQ(AsBytes(rig.program.colours.ActiveColours), Profile1Colours);
}

TEST(OptionsMenuFiles, ADamagedSettingsNumberOffersEditingWritesNoProfileAndAnyNameRepairsIt) {
  OptionsRig rig(7);
  rig.program.colours.ActiveColours = ColoursOf(Profile2Colours);  // what start-up left in memory
  rig.Check([&] {
    EXPECT_EQ(rig.Line(0), Padded("hellblau"));
    EXPECT_EQ(rig.host.TextAt(8, 15, 10), "BEARBEITEN");
  });
  rig.ClickEdit().ClickLine(0).ClickColour(12).ClickConfirm().Check([&] {
    EXPECT_FALSE(rig.SettingsHighlighted());
    EXPECT_EQ(rig.Line(0), Padded("hellrot"));  // kept in memory only
    // No file appears for number 7, and none of the three profiles takes the edited colours
    // instead.
    EXPECT_EQ(FilesHere(), StartFiles);
    EXPECT_EQ(ReadBytes("user0.dat"), WithTail(StandardColours));
    EXPECT_EQ(ReadBytes("user1.dat"), WithTail(Profile1Colours));
    EXPECT_EQ(ReadBytes("user2.dat"), WithTail(Profile2Colours));
  });
  // Choosing a real profile replaces the colours held in memory by its stored ones, so the edit
  // made under the damaged number is dropped.
  rig.ClickProfile(2).Leave();
  rig.RunToEnd();
  EXPECT_EQ(ReadBytes("data.ini"), Bytes({2}));
  EXPECT_EQ(AsBytes(rig.program.colours.ActiveColours), Profile2Colours);
}

TEST(OptionsMenuFiles, LeavingAtOnceWithADamagedNumberWritesItBackAsItIs) {
  OptionsRig rig(7);
  rig.Leave();
  rig.RunToEnd();
  // The number is not corrected, but the missing extra byte shows that it was written.
  EXPECT_EQ(ReadBytes("data.ini"), Bytes({7}));
}

// ---------------------------------------------------------------------------------------------
// Keys

// The marks the keys work with follow the mouse: a clicked line takes the mark, and a clicked colour
// leaves no marks in the table.
TEST(OptionsMenuMarks, FollowTheMouse) {
  OptionsRig rig(1);
  rig.ClickEdit().ClickLine(2).Check([&] {
    EXPECT_EQ(rig.host.TextAt(26, 9, 1), " ");
    EXPECT_EQ(rig.host.TextAt(26, 11, 1), "►");
  });
  rig.ClickColour(10).Check([&] {
    // A marked colour has one arrow on each side, in columns 64 and 76, so both columns are looked
    // at over all sixteen rows.
    for (int row = 8; row < 24; ++row) {
      EXPECT_EQ(rig.host.TextAt(64, row, 1), " ") << row;
      EXPECT_EQ(rig.host.TextAt(76, row, 1), " ") << row;
    }
  });
  rig.ClickConfirm().Leave();
  rig.RunToEnd();
}

// The keys work with or without a mouse driver: a terminal cannot tell whether a mouse is there.
class KeyboardOptionsTest : public ::testing::TestWithParam<bool> {
 protected:
  // The parameter says whether the host has a mouse driver; every test of this class runs once
  // each way.
  OptionsRig rig{1, GetParam()};
  // Each key is given a moment to be read before the next step.
  OptionsRig& Down(int times = 1) { return Repeat(Scan::Down, times); }
  OptionsRig& Up(int times = 1) { return Repeat(Scan::Up, times); }
  OptionsRig& Enter() {
    rig.host.Key(13, Scan::Enter).WaitMs(20);
    return rig;
  }
  OptionsRig& Type(std::string_view text) {
    rig.host.Type(text).WaitMs(20);
    return rig;
  }
  void RunToEnd() { rig.RunToEnd(); }

 private:
  OptionsRig& Repeat(uint8_t scan, int times) {
    // The pause comes after each single key, so a longer walk is read step by step.
    for (int i = 0; i < times; ++i) rig.host.Extended(scan).WaitMs(20);
    return rig;
  }
};

TEST_P(KeyboardOptionsTest, AWholeEditByKeysSavesTheProfileAndActivatesIt) {
  rig.Check([&] {
    ExpectTexts(rig.host, {{3, 20, "Ohne Maus:", 0x07}, {3, 21, "↑↓    Profil wechseln", 0x07},
                           {3, 22, "A     aktivieren", 0x07}, {3, 23, "B     bearbeiten", 0x07}});
  });
  // The small b opens the edit and the capital B further down confirms it, so both forms of the
  // key are tried.
  Type("b").Check([&] {
    EXPECT_TRUE(rig.SettingsHighlighted()) << rig.host.Dump();
    EXPECT_EQ(rig.host.TextAt(26, 9, 1), "►");
    ExpectTexts(rig.host, {{3, 21, "↑↓    Zeile wählen", 0x07}, {3, 22, "Enter Farbe ändern", 0x07},
                           {3, 23, "B     bestätigen", 0x07}});
  });
  Down(2).Check([&] {
    EXPECT_EQ(rig.host.TextAt(26, 9, 1), " ");
    EXPECT_EQ(rig.host.TextAt(26, 11, 1), "►");
  });
  Enter().Check([&] {
    EXPECT_TRUE(rig.TableHighlighted());
    // The table opens with its marks on the colour the line has at that moment: 14, in row 8 + 14
    // = 22.
    EXPECT_EQ(rig.host.TextAt(64, 22, 13), "►   gelb    ◄");  // marks on the digits' yellow
    EXPECT_EQ(rig.Line(2), std::string(16, ' '));
    EXPECT_EQ(rig.host.TextAt(3, 21, 19), "↑↓    Farbe wählen ");
  });
  // Four steps up from 14 lead to 10, in row 18.
  Up(4).Check([&] { EXPECT_EQ(rig.host.TextAt(64, 18, 13), "► hellgrün  ◄"); });
  Enter().Check([&] {
    EXPECT_FALSE(rig.TableHighlighted());
    EXPECT_EQ(rig.host.TextAt(64, 18, 13), "  hellgrün   ");
    EXPECT_EQ(rig.Line(2), Padded("hellgrün"));
  });
  Type("B").Check([&] {
    EXPECT_FALSE(rig.SettingsHighlighted());
    EXPECT_EQ(ReadBytes("user1.dat"), Bytes({4, 3, 10, 9, 2, 0}));
  });
  // No pause follows here, since this key ends the menu.
  rig.host.Type("a");
  RunToEnd();
  EXPECT_EQ(ReadBytes("data.ini"), Bytes({1}));
}

TEST_P(KeyboardOptionsTest, ArrowsStepRoundTheProfilesAndBDoesNothingOnStandard) {
  // Starting from profile 1, up leads to 0 and then round to 2; down leads round to 0 and on
  // through 1 and 2 to 0 again. Both ends are crossed this way.
  const std::pair<int, uint8_t> steps[] = {{-1, 0}, {-1, 2}, {1, 0}, {1, 1}, {1, 2}, {1, 0}};
  for (auto [step, profile] : steps) {
    (step > 0 ? Down() : Up()).Check([&, profile] {
      EXPECT_EQ(rig.program.colours.ActiveProfile, profile) << rig.host.Dump();
      EXPECT_EQ(rig.host.AttrAt(6, 8 + profile), 0x4F);
    });
  }
  // The walk ended on STANDARD, where b, an unknown key and Enter must all do nothing.
  Type("bx");
  Enter().Check([&] {
    EXPECT_FALSE(rig.SettingsHighlighted());
    EXPECT_EQ(rig.host.TextAt(3, 23, 16), std::string(16, ' '));  // no B in the help for STANDARD
  });
  rig.host.Type("a");
  RunToEnd();
  EXPECT_EQ(ReadBytes("data.ini"), Bytes({0}));
}

TEST(OptionsMenuNoMouse, FromADamagedNumberDownLeadsToTheFirstProfileAndUpToTheLast) {
  // 9 is no profile, so there is no place to step from: down begins at the first profile and up at
  // the last.
  for (auto [scan, profile] : {std::pair<uint8_t, uint8_t>{Scan::Down, 0}, {Scan::Up, 2}}) {
    OptionsRig rig(9, false);
    rig.host.Extended(scan).Type("a");
    rig.RunToEnd();
    EXPECT_EQ(ReadBytes("data.ini"), Bytes({profile}));
  }
}

TEST_P(KeyboardOptionsTest, AGreyConfirmIgnoresBAndTheMarksWrapRound) {
  Type("b");
  Up().Check([&] { EXPECT_EQ(rig.host.TextAt(26, 14, 1), "►"); });  // from the first line to the last
  Enter();
  // The field is black, so the marks start on row 8 and go round to white in row 23. White is not
  // allowed for the field, which turns the confirm button grey.
  Up().Check([&] { EXPECT_EQ(rig.host.TextAt(64, 23, 1), "►"); });  // from black to white
  Enter();
  Type("b").Check([&] {
    EXPECT_EQ(rig.host.AttrAt(8, 17), 0x07);
    EXPECT_TRUE(rig.SettingsHighlighted());
  });
  Enter();
  // The marks stand on 15 now; six steps down go round through 0 to 5.
  Down(6);
  Enter().Check([&] { EXPECT_EQ(rig.host.AttrAt(8, 17), 0x0E); });  // field now magenta
  // With the rules kept again, b confirms and a then activates.
  rig.host.Type("ba");
  RunToEnd();
  EXPECT_EQ(ReadBytes("user1.dat"), Bytes({4, 3, 14, 9, 2, 5}));
}

// Names the two runs With and Without, so a failure tells which kind of host it came from.
INSTANTIATE_TEST_SUITE_P(MouseDriver, KeyboardOptionsTest, ::testing::Bool(),
                         [](const auto& param) { return param.param ? "With" : "Without"; });

}  // namespace
}  // namespace zz::test
