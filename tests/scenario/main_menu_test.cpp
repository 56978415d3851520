// The main menu: layout, banner colours, ticker, hot keys, extended keys and click areas.
#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "platform/cp437.h"
#include "platform/keys.h"
#include "startup/main_menu.h"
#include "storage/colour_profiles.h"
#include "storage/high_score_files.h"
#include "support/named_case.h"
#include "support/program_fixture.h"

namespace zz::test {
namespace {

// Runs the main menu on an emulated machine and checks its picture, banner, ticker, hot keys and
// click areas. MainMenu returns only when it is left, so a test first queues waits, input and Run
// checks on host; RunMenuAndLeave then adds the V that ends the menu. Tests of a chosen screen end
// the run from inside it with StopRun as soon as its text appears. The test of the ticker's ring
// needs no menu and calls AdvanceTicker itself. The set-up prepares the mouse, both score tables,
// the colour profiles and the settings.
class MainMenuTest : public ProgramTest {
 protected:
  void SetUp() override {
    DetectVideoSegment(program);
    MouseReset(program);
    CreateHighScores(program.scores);
    CreateTeamScores(program.scores);
    for (uint8_t profile = 0; profile < ProfileCount; ++profile) CreateDefaultProfile(program.colours, profile);
    CreateDefaultSettings(program.colours);
  }
  // Runs the menu with what the script holds, then leaves it with V.
  void RunMenuAndLeave() {
    // The key goes to the end of the script, so a test must queue its own steps before calling
    // this. The menu is gone when the call returns; what it shows has to be checked in Run steps.
    host.Key('V', 47);
    MainMenu(program);
  }
};

TEST_F(MainMenuTest, DrawsTitleFramesItemsAndBanner) {
  host.WaitForText("HERZLICH").Run([&] {
    EXPECT_EQ(host.TextAt(16, 3, 48), "!!! HERZLICH WILLKOMMEN BEIM MEGA-WURM-SPIEL !!!");
    EXPECT_EQ(host.AttrAt(16, 3), 0x0E);
    // Screen frame joined to the ticker box.
    EXPECT_EQ(host.TextAt(1, 1, 2), "┌─");
    EXPECT_EQ(host.TextAt(1, 23, 2), "├─");
    EXPECT_EQ(host.TextAt(79, 23, 2), "─┤");
    EXPECT_EQ(host.TextAt(80, 25, 1), "┘");
    EXPECT_EQ(host.AttrAt(1, 23), 0x0F);
    // Banner box and banner in red at column 14, rows 7 to 12.
    EXPECT_EQ(host.TextAt(9, 5, 1), "┌");
    EXPECT_EQ(host.TextAt(71, 14, 1), "┘");
    EXPECT_EQ(host.TextAt(14, 7, 5), "ZZZZZ");
    EXPECT_EQ(host.AttrAt(14, 7), 0x04);
    EXPECT_EQ(host.TextAt(14, 12, 5), "ZZZZZ");
    // The banner is six rows high, so row 13 must be blank between it and the lower edge of its
    // box in row 14.
    EXPECT_EQ(host.TextAt(14, 13, 55), std::string(55, ' '));
    EXPECT_FALSE(machine.Cursor().Visible());
    EXPECT_TRUE(machine.Mouse().PointerVisible());
  });
  RunMenuAndLeave();
}

TEST_F(MainMenuTest, ItemsShowTheirHotKeyInLightGreenInsideWhiteBoxes) {
  struct Item {
    const char* Text;
    int Column, Row, BoxLeft, BoxTop, BoxRight, BoxBottom;
  };
  // The boxes form a grid of three by two: each is 17 columns wide, at 9 to 25, 32 to 48 and 55 to
  // 71. The upper ones end in row 18 and the lower ones begin in row 19, with no row between them.
  const Item items[] = {{"SPIELEN", 14, 17, 9, 16, 25, 18},   {"BESTENLISTE", 35, 17, 32, 16, 48, 18},
                        {"OPTIONEN", 60, 17, 55, 16, 71, 18}, {"PASSWORT", 13, 20, 9, 19, 25, 21},
                        {"ANLEITUNG", 36, 20, 32, 19, 48, 21}, {"VERLASSEN", 59, 20, 55, 19, 71, 21}};
  host.WaitForText("HERZLICH").Run([&] {
    for (const Item& item : items) {
      int length = static_cast<int>(strlen(item.Text));
      EXPECT_EQ(host.TextAt(item.Column, item.Row, length), item.Text);
      EXPECT_EQ(host.AttrAt(item.Column, item.Row), 0x0A) << item.Text;
      // The hot key is the first letter, so the white part starts at index 1.
      for (int i = 1; i < length; ++i) EXPECT_EQ(host.AttrAt(item.Column + i, item.Row), 0x0F) << item.Text;
      EXPECT_EQ(host.TextAt(item.BoxLeft, item.BoxTop, 1), "┌");
      EXPECT_EQ(host.TextAt(item.BoxRight, item.BoxBottom, 1), "┘");
      EXPECT_EQ(host.AttrAt(item.BoxLeft, item.BoxTop), 0x0F);
    }
  });
  RunMenuAndLeave();
}

TEST_F(MainMenuTest, TheTickerStartsWithinATenthOfASecondInLightMagenta) {
  // Taken before the menu runs, because the ticker turns the text as it goes. It is cut while
  // still CP437, where 74 bytes are 74 characters; a cut in UTF-8 would come short by the umlauts.
  const std::string expected = Utf8FromCp437(program.TickerText.substr(0, TickerCells));
  host.WaitForText("HERZLICH")
      .Run([&] { EXPECT_EQ(host.TextAt(4, 24, 74), std::string(74, ' ')); })
      .WaitMs(110)
      .Run([&] {
        // After 110 ms one step has been made and not yet a second, so the text stands unshifted.
        // Its 74 cells are columns 4 to 77, and the blanks at 3 and 78 keep it off the frame.
        EXPECT_EQ(host.TextAt(4, 24, 74), expected);
        EXPECT_EQ(host.AttrAt(4, 24), 0x0D);
        EXPECT_EQ(host.AttrAt(77, 24), 0x0D);
        EXPECT_EQ(host.CharAt(3, 24), ' ');
        EXPECT_EQ(host.CharAt(78, 24), ' ');
      });
  RunMenuAndLeave();
}

TEST_F(MainMenuTest, TheTickerRingHas373CharactersAndComesBackAfter373Steps) {
  ASSERT_EQ(program.TickerText.size(), TickerLength);
  EXPECT_EQ(program.TickerText.substr(0, 20), std::string(" --- Ich freue mich,"));
  EXPECT_NE(Utf8FromCp437(program.TickerText).find("\"ANLEITUNG\"!!! Ich wünsche viel Erfolg beim Spielen!!! "),
            std::string::npos);
  // A step draws the text first and turns it by one character afterwards: the first call shows it
  // from character 0, the second from character 1.
  AdvanceTicker(program, 13);
  const std::string first = host.TextAt(4, 24, 74);
  EXPECT_EQ(first, Utf8FromCp437(InitialTickerText().substr(0, 74)));
  AdvanceTicker(program, 13);
  EXPECT_EQ(host.TextAt(4, 24, 74), Utf8FromCp437(InitialTickerText().substr(1, 74)));
  // Two steps are done, and 2 to 372 adds 371 more, 373 in all, which brings the ring back to its
  // start. The call after that must show the same cells as the first.
  for (int step = 2; step < 373; ++step) AdvanceTicker(program, 13);
  EXPECT_EQ(program.TickerText, InitialTickerText());
  AdvanceTicker(program, 13);
  EXPECT_EQ(host.TextAt(4, 24, 74), first);
}

TEST_F(MainMenuTest, TheTickerGoesOnWhereItStoppedWhenTheMenuComesBack) {
  host.WaitForText("HERZLICH").WaitMs(2000);
  RunMenuAndLeave();
  EXPECT_NE(program.TickerText, InitialTickerText());
  // The text as the first visit left it, already turned for its next step. The second visit must
  // therefore begin with its first 74 characters.
  const std::string leftAt = program.TickerText;
  host.WaitForText("HERZLICH").WaitMs(150).Run([&] {
    EXPECT_EQ(host.TextAt(4, 24, 74), Utf8FromCp437(leftAt.substr(0, 74)));
  });
  RunMenuAndLeave();
}

TEST_F(MainMenuTest, TheBannerChangesColourEverySecondNeverToBlackYellowWhiteOrTheSameColour) {
  std::vector<uint8_t> colours;
  host.WaitForText("HERZLICH");
  // Each pass waits one more second and takes one sample, so neighbouring samples are one colour
  // change apart.
  for (int second = 0; second < 60; ++second)
    host.WaitMs(1000).Run([&] { colours.push_back(host.AttrAt(14, 7)); });
  RunMenuAndLeave();
  ASSERT_EQ(colours.size(), 60u);
  std::set<uint8_t> seen;
  // The banner starts in red, 4, so the first change is checked as well. The bounds 1 and 13 leave
  // out black (0), yellow (14) and white (15).
  uint8_t previous = 4;
  for (uint8_t colour : colours) {
    EXPECT_GE(colour, 1);
    EXPECT_LE(colour, 13);
    EXPECT_NE(colour, previous);
    previous = colour;
    seen.insert(colour);
  }
  // A banner that only went back and forth between two colours would pass the loop above; this
  // asks for at least 8 of the 13 allowed ones.
  EXPECT_GE(seen.size(), 8u);
}

TEST_F(MainMenuTest, KeysThatAreNoHotKeyDoNothing) {
  // Extended keys count by their scan codes, read as letters: Up is 72 or "H", Left 75 or "K",
  // Right 77 or "M", and none of these is a hot key.
  host.WaitForText("HERZLICH").Key(13, Scan::Enter).Key(27, Scan::Escape).Type("xq1").Extended(Scan::Up)
      .Extended(Scan::Left).Extended(Scan::Right).WaitMs(500).Run([&] {
        EXPECT_TRUE(host.ScreenContains("HERZLICH"));
        // The keys must have been taken out of the buffer and dropped, not left there for a later
        // screen.
        EXPECT_EQ(machine.Keys().Count(), 0);
      });
  RunMenuAndLeave();
  EXPECT_FALSE(host.ScreenContains("HERZLICH"));
}

TEST_F(MainMenuTest, LeavingWithVInEitherCaseOrShiftF3ScramblesAndResetsTheScreen) {
  // Shift-F3 has scan code 84 + 2 = 86, the code of "V". The three runs share one program, so the
  // menu must also start properly after it has been left.
  for (Keystroke key : {Keystroke{'v', 47}, Keystroke{'V', 47}, Keystroke{0, Scan::ShiftF1 + 2}}) {
    host.WaitForText("HERZLICH").Key(key.Ascii, key.Scan);
    MainMenu(program);
    EXPECT_EQ(host.TextAt(1, 3, 80), std::string(80, ' '));
    EXPECT_TRUE(machine.Cursor().Visible());
    EXPECT_FALSE(machine.Mouse().PointerVisible());
  }
}

TEST_F(MainMenuTest, ALeftClickOnVerlassenLeavesAndOtherButtonsDoNothing) {
  // Both buttons together are not a left click. The bounds are in pixels, not cells: 564 still
  // counts and 565 does not, though both lie in column 71, pixels 560 to 567.
  host.WaitForText("HERZLICH")
      .Mouse(RightButton, 500, 150).WaitMs(200)
      .Mouse(LeftButton | RightButton, 500, 150).WaitMs(200)
      .Mouse(LeftButton, 500, 140).WaitMs(200)   // on the bound: nothing
      .Mouse(LeftButton, 565, 150).WaitMs(200)   // on the bound: nothing
      .Run([&] { EXPECT_TRUE(host.ScreenContains("HERZLICH")); })
      .Mouse(LeftButton, 564, 164);
  // Called directly and without a V in the script, so only the last click can end the menu.
  MainMenu(program);
  EXPECT_FALSE(host.ScreenContains("HERZLICH"));
}

struct ChoiceCase {
  const char* Name;
  std::vector<Keystroke> Keys;
  std::optional<std::pair<int, int>> Click;  // a left click at this pixel instead of keys
  const char* ScreenText;                   // what the chosen screen shows
};

// GoogleTest finds this by its argument type and prints the case's name instead of the raw bytes
// of the struct.
void PrintTo(const ChoiceCase& c, std::ostream* out) { *out << c.Name; }

class MenuChoiceTest : public MainMenuTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(MenuChoiceTest, OpensTheScreenOfTheItem) {
  const ChoiceCase& c = GetParam();
  host.WaitForText("HERZLICH");
  // A case has either keys or a click; with an empty list the loop does nothing.
  for (Keystroke key : c.Keys) host.Key(key.Ascii, key.Scan);
  if (c.Click) host.Mouse(LeftButton, c.Click->first, c.Click->second);
  // StopRun throws from inside the chosen screen, so no case needs to know how that screen is
  // left. RunStopped coming out of MainMenu shows that the text was reached.
  host.WaitForText(c.ScreenText).Run(StopRun);
  EXPECT_THROW(MainMenu(program), RunStopped);
}

// The scan codes of the extended keys are the codes of the hot keys: Delete 83 is "S", F8 66 is
// "B", End 79 is "O", Down 80 is "P" and F7 65 is "A". Among the clicks, y = 139 is the last pixel
// line above the bound at 140.
INSTANTIATE_TEST_SUITE_P(
    Choices, MenuChoiceTest,
    ::testing::Values(
        ChoiceCase{"S", {{'S', 31}}, {}, "SPIEL-EINSTELLUNGEN"}, ChoiceCase{"s", {{'s', 31}}, {}, "SPIEL-EINSTELLUNGEN"},
        ChoiceCase{"B", {{'B', 48}}, {}, "ZICKZACK-SPIELER"}, ChoiceCase{"b", {{'b', 48}}, {}, "ZICKZACK-SPIELER"},
        ChoiceCase{"O", {{'O', 24}}, {}, "AKTIVIEREN"}, ChoiceCase{"o", {{'o', 24}}, {}, "AKTIVIEREN"},
        ChoiceCase{"P", {{'P', 25}}, {}, "PASSWORT-EINGABE"}, ChoiceCase{"p", {{'p', 25}}, {}, "PASSWORT-EINGABE"},
        ChoiceCase{"A", {{'A', 30}}, {}, "SPIELANLEITUNG"}, ChoiceCase{"a", {{'a', 30}}, {}, "SPIELANLEITUNG"},
        // Extended keys act through their scan codes.
        ChoiceCase{"Delete", {{0, Scan::Delete}}, {}, "SPIEL-EINSTELLUNGEN"},
        ChoiceCase{"F8", {{0, Scan::F1 + 7}}, {}, "ZICKZACK-SPIELER"},
        ChoiceCase{"End", {{0, Scan::End}}, {}, "AKTIVIEREN"},
        ChoiceCase{"Down", {{0, Scan::Down}}, {}, "PASSWORT-EINGABE"},
        ChoiceCase{"F7", {{0, Scan::F1 + 6}}, {}, "SPIELANLEITUNG"},
        // A click overrides a key read in the same pass; areas meet in row 18.
        ChoiceCase{"ClickSpielen", {}, std::pair{140, 130}, "SPIEL-EINSTELLUNGEN"},
        ChoiceCase{"ClickSpielenRow18", {}, std::pair{140, 136}, "SPIEL-EINSTELLUNGEN"},
        ChoiceCase{"ClickPasswortRow18", {}, std::pair{140, 142}, "PASSWORT-EINGABE"},
        ChoiceCase{"ClickBestenliste", {}, std::pair{300, 120}, "ZICKZACK-SPIELER"},
        ChoiceCase{"ClickOptionen", {}, std::pair{500, 139}, "AKTIVIEREN"},
        ChoiceCase{"ClickAnleitung", {}, std::pair{241, 164}, "SPIELANLEITUNG"}),
    CaseName<ChoiceCase>);

TEST_F(MainMenuTest, TheRowBetweenTheTwoItemRowsSelectsNothing) {
  host.WaitForText("HERZLICH").Mouse(LeftButton, 140, 140).WaitMs(300).Run([&] {
    EXPECT_TRUE(host.ScreenContains("HERZLICH"));
  }).Mouse(0, 140, 140);
  RunMenuAndLeave();
  EXPECT_TRUE(host.ScriptDone());
}

TEST_F(MainMenuTest, AKeyLeftInTheBufferStartsAGameAtOnce) {
  // Pushed before the menu starts, not played by the script: the menu must not empty the buffer
  // when it opens.
  machine.Keys().Push({'s', 31});
  host.WaitForText("SPIEL-EINSTELLUNGEN").Run([&] {
    // Emulated time, so the speed of the computer does not matter: 1,000,000 ns are 1 ms. The
    // check stands before StopRun because nothing after the throw would run.
    EXPECT_LT(machine.EmulatedNs(), 1'000'000);  // within the menu's first pass
    StopRun();
  });
  EXPECT_THROW(MainMenu(program), RunStopped);
}

}  // namespace
}  // namespace zz::test
