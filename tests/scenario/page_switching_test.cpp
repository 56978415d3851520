// The two screens of two pages, the high scores and the instructions: which keys and clicks turn
// the page, which are passed over, and how each page is left.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menus/instructions.h"
#include "platform/keys.h"
#include "screen/mouse.h"
#include "storage/high_score_files.h"
#include "storage/high_score_screens.h"
#include "support/program_fixture.h"

namespace zz::test {
namespace {

enum class Page { First, Second };

// Both suites run over values of this type, so a screen is described once and the tests stay the
// same for either. Prepare has to run before Show. The lambdas capture nothing, which is what lets
// them convert to plain function pointers.
struct PagedScreen {
  // Becomes part of a GoogleTest case name, so only letters, digits and underscores fit here.
  const char* Name;
  void (*Prepare)(Program&);
  void (*Show)(Program&);
  const char* FirstPageText;   // shows on the first page only
  const char* SecondPageText;  // shows on the second page only
  // Lets the click tests reach the second page by keyboard, so the click under test is the first
  // one the screen sees.
  Keystroke ToSecondPage;
};

const PagedScreen HighScores{
    "HighScores",
    [](Program& program) {
      // Prepare and Show work on the same program.scores, so both tables have to be set up here
      // before the screen is drawn from them.
      CreateHighScores(program.scores);
      CreateTeamScores(program.scores);
    },
    [](Program& program) { ShowHighScores(program, program.scores); },
    "DIE BESTEN 10 ZICKZACK-SPIELER",
    "DIE BESTEN 10 ZICKZACK-TEAMS",
    {'M', ScanCodeOf('M')}};

// The main menu resets the driver before it opens the instructions.
const PagedScreen Instructions{
    "Instructions", [](Program& program) { MouseReset(program); },
    [](Program& program) { InstructionsScreen(program); }, "SPIELANLEITUNG", "SPIELVERLAUF", {0, Scan::Down}};

class PagedScreenTest : public ProgramTest {
 protected:
  // Tells the page from the text on the host's screen, not from any state of the program. It works
  // during a run, after Show has returned and after it has thrown, as long as nothing has redrawn
  // the screen.
  Page ShownPage(const PagedScreen& screen) const {
    if (host.ScreenContains(screen.SecondPageText)) return Page::Second;
    // A screen showing neither text still yields Page::First, but the failed expectation marks the
    // test as failed and prints the screen. ASSERT_TRUE would not compile here, since it can only
    // be used in functions returning void.
    EXPECT_TRUE(host.ScreenContains(screen.FirstPageText)) << host.Dump();
    return Page::First;
  }

  // Only adds steps to the script, so it must be called before Show. The wait for the text stands
  // between the key and whatever is queued next, so that a following click meets the second page
  // and not the first.
  void TurnToSecondPage(const PagedScreen& screen) {
    host.Key(screen.ToSecondPage.Ascii, screen.ToSecondPage.Scan).WaitForText(screen.SecondPageText);
  }
};

// The screen's name goes in front because case names repeat between screens: EnterAlone exists for
// both and becomes HighScores_EnterAlone and Instructions_EnterAlone. GoogleTest refuses duplicate
// names within one suite.
template <typename Case>
std::string ScreenAndCaseName(const ::testing::TestParamInfo<Case>& info) {
  return std::string(info.param.Screen->Name) + "_" + info.param.Name;
}

const char* PageName(Page page) { return page == Page::First ? "first page" : "second page"; }

struct KeyCase {
  // Points at one of the constants above, which live as long as the program, so cases can be
  // copied freely.
  const PagedScreen* Screen;
  const char* Name;
  // May be empty; the script is then Enter alone and the first page is the one left.
  std::vector<Keystroke> Keys;  // Enter follows
  Page Final;
};

// GoogleTest finds this overload by argument type and uses it to describe the parameter in its
// output.
void PrintTo(const KeyCase& c, std::ostream* out) {
  *out << c.Screen->Name << ": " << c.Name << ", Enter leaves from the " << PageName(c.Final);
}

class PageKeyTest : public PagedScreenTest, public ::testing::WithParamInterface<KeyCase> {};

// The scan code is left at 0, so these cases show that the character alone decides. The cast keeps
// the value in the range of a byte where char is signed.
constexpr Keystroke Letter(char c) { return {static_cast<uint8_t>(c), 0}; }
// Arrow keys have no character: Ascii is 0 and the scan code alone tells them apart.
constexpr Keystroke Right = {0, Scan::Right};
constexpr Keystroke Left = {0, Scan::Left};
constexpr Keystroke Down = {0, Scan::Down};
constexpr Keystroke Up = {0, Scan::Up};
constexpr Keystroke Escape = {27, Scan::Escape};

// Keys are read one per pass, so a page turns before the next key is looked at; Enter always
// leaves, from the page it finds.
TEST_P(PageKeyTest, TurnsOrIgnoresAndEnterLeavesFromThePageShown) {
  const KeyCase& c = GetParam();
  c.Screen->Prepare(program);
  // The whole script has to be queued before Show, because Show returns only once the page has
  // been left.
  for (Keystroke key : c.Keys) host.Key(key.Ascii, key.Scan);
  host.Key(13, Scan::Enter);
  c.Screen->Show(program);
  // Read after Show has returned: the page last drawn is still on the screen at that point.
  EXPECT_EQ(ShownPage(*c.Screen), c.Final);
  // Together with the empty key buffer below, this proves that each key was taken by the screen.
  // If an earlier key had left the page, the ones after it would remain in the script or the
  // buffer.
  EXPECT_TRUE(host.ScriptDone());
  EXPECT_EQ(machine.Keys().Count(), 0);
}

// The cases can be traced key by key. BackAndForth goes M to the second page, K back, Right to the
// second, Left back, M to the second. In TeamPageIgnoresMAndLowerK the first M turns, and the
// second M, Right and k change nothing, so Enter leaves from the second page.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageKeyTest,
    ::testing::Values(
        KeyCase{&HighScores, "EnterAlone", {}, Page::First},
        KeyCase{&HighScores, "LowerMDoesNothing", {Letter('m')}, Page::First},
        KeyCase{&HighScores, "UpperMSwitches", {Letter('M')}, Page::Second},
        KeyCase{&HighScores, "RightArrowSwitches", {Right}, Page::Second},
        KeyCase{&HighScores, "LeftArrowAndKDoNothingOnThePlayerPage", {Left, Letter('K'), Letter('k')}, Page::First},
        KeyCase{&HighScores, "TeamPageIgnoresMAndLowerK", {Letter('M'), Letter('M'), Right, Letter('k')}, Page::Second},
        KeyCase{&HighScores, "UpperKSwitchesBack", {Letter('M'), Letter('K')}, Page::First},
        KeyCase{&HighScores, "LeftArrowSwitchesBack", {Right, Left}, Page::First},
        KeyCase{&HighScores, "OtherKeysDoNothing", {Letter(' '), Letter('x'), Escape, Down}, Page::First},
        KeyCase{&HighScores, "BackAndForth", {Letter('M'), Letter('K'), Right, Left, Letter('M')}, Page::Second},
        KeyCase{&Instructions, "EnterAlone", {}, Page::First},
        KeyCase{&Instructions, "UpOnPage1", {Up}, Page::First},
        KeyCase{&Instructions, "DownTurns", {Down}, Page::Second},
        KeyCase{&Instructions, "DownOnPage2", {Down, Down}, Page::Second},
        KeyCase{&Instructions, "UpTurnsBack", {Down, Up}, Page::First},
        KeyCase{&Instructions, "LowerCaseLettersDoNothing", {Letter('p'), Letter('h')}, Page::First},
        KeyCase{&Instructions, "CapitalPTurns", {Letter('P')}, Page::Second},
        KeyCase{&Instructions, "CapitalHOnPage1", {Letter('H')}, Page::First},
        KeyCase{&Instructions, "CapitalHTurnsBack", {Letter('P'), Letter('H')}, Page::First},
        KeyCase{&Instructions, "LowerHOnPage2", {Letter('P'), Letter('h'), Letter('p'), Letter('P')}, Page::Second},
        KeyCase{&Instructions, "OtherKeys", {Letter('x'), Letter('1'), Escape, Left}, Page::First}),
    ScreenAndCaseName<KeyCase>);

enum class Outcome { Stays, Turns, Leaves };

struct ClickCase {
  const PagedScreen* Screen;
  const char* Name;
  Page On;
  // A bit mask: 1 is the left button, 2 the right, 4 the middle, and 3 left and right together.
  // The screens match the whole value, not single bits, so 3 on an arrow neither turns nor leaves.
  uint16_t Buttons;
  int X, Y;
  Outcome Result;
};

void PrintTo(const ClickCase& c, std::ostream* out) {
  const char* result = c.Result == Outcome::Stays ? "stays" : c.Result == Outcome::Turns ? "turns" : "leaves";
  *out << c.Screen->Name << ": " << c.Name << ", buttons " << c.Buttons << " at " << c.X << "," << c.Y << " on the "
       << PageName(c.On) << " " << result;
}

class PageClickTest : public PagedScreenTest, public ::testing::WithParamInterface<ClickCase> {};

// The button state is held, so a page that does not leave keeps polling until the script has long
// ended; the host then stops the run, and the page shown tells what the click did.
TEST_P(PageClickTest, ClickTurnsLeavesOrDoesNothing) {
  const ClickCase& c = GetParam();
  c.Screen->Prepare(program);
  // The key steps have to come before the mouse step, or the click would land on the first page.
  if (c.On == Page::Second) TurnToSecondPage(*c.Screen);
  host.Mouse(c.Buttons, c.X, c.Y);
  // A click that leaves makes Show return normally, and the page it was made on must still be
  // shown: leaving does not turn the page on its way out.
  if (c.Result == Outcome::Leaves) {
    c.Screen->Show(program);
    EXPECT_EQ(ShownPage(*c.Screen), c.On);
    return;
  }
  // The exception is the expected end here, for Turns as well as Stays, since a turned page goes
  // on waiting for input.
  EXPECT_THROW(c.Screen->Show(program), ScriptEnded);
  Page other = c.On == Page::First ? Page::Second : Page::First;
  // A held button turns the page once only, because the new page does not react at the same spot.
  // A press at 550,175 turns the player page, while PlayerArrowAreaOnTeamPage shows that the team
  // page ignores it. Areas that overlapped would make the pages flip back and forth, and the final
  // page would depend on timing.
  EXPECT_EQ(ShownPage(*c.Screen), c.Result == Outcome::Turns ? other : c.On);
}

// Edge cases pin the click areas with the last point inside and the first outside. The player
// arrow takes x 516 to 589 and y 161 to 189, so 515, 590, 160 and 190 do nothing. The boxes of the
// instructions both take x 581 to 619, the lower one y 161 to 189 and the upper one y 6 to 29. A
// right click leaves wherever it falls, even on an arrow.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageClickTest,
    ::testing::Values(ClickCase{&HighScores, "PlayerArrow", Page::First, 1, 550, 175, Outcome::Turns},
                      ClickCase{&HighScores, "PlayerArrowLeftEdge", Page::First, 1, 516, 161, Outcome::Turns},
                      ClickCase{&HighScores, "PlayerArrowRightEdge", Page::First, 1, 589, 189, Outcome::Turns},
                      ClickCase{&HighScores, "LeftOfPlayerArrow", Page::First, 1, 515, 175, Outcome::Stays},
                      ClickCase{&HighScores, "RightOfPlayerArrow", Page::First, 1, 590, 175, Outcome::Stays},
                      ClickCase{&HighScores, "AbovePlayerArrow", Page::First, 1, 550, 160, Outcome::Stays},
                      ClickCase{&HighScores, "BelowPlayerArrow", Page::First, 1, 550, 190, Outcome::Stays},
                      ClickCase{&HighScores, "TeamArrowAreaOnPlayerPage", Page::First, 1, 70, 175, Outcome::Stays},
                      ClickCase{&HighScores, "BothButtonsOnPlayerArrow", Page::First, 3, 550, 175, Outcome::Stays},
                      ClickCase{&HighScores, "MiddleButtonOnPlayerArrow", Page::First, 4, 550, 175, Outcome::Stays},
                      ClickCase{&HighScores, "RightClickOnPlayerPage", Page::First, 2, 300, 100, Outcome::Leaves},
                      ClickCase{&HighScores, "RightClickOnPlayerArrow", Page::First, 2, 550, 175, Outcome::Leaves},
                      ClickCase{&HighScores, "TeamArrow", Page::Second, 1, 70, 175, Outcome::Turns},
                      ClickCase{&HighScores, "TeamArrowEdges", Page::Second, 1, 36, 189, Outcome::Turns},
                      ClickCase{&HighScores, "LeftOfTeamArrow", Page::Second, 1, 35, 175, Outcome::Stays},
                      ClickCase{&HighScores, "RightOfTeamArrow", Page::Second, 1, 110, 175, Outcome::Stays},
                      ClickCase{&HighScores, "PlayerArrowAreaOnTeamPage", Page::Second, 1, 550, 175, Outcome::Stays},
                      ClickCase{&HighScores, "BothButtonsOnTeamArrow", Page::Second, 3, 70, 175, Outcome::Stays},
                      ClickCase{&HighScores, "RightClickOnTeamPage", Page::Second, 2, 0, 0, Outcome::Leaves},
                      ClickCase{&Instructions, "DownBox", Page::First, 1, 600, 175, Outcome::Turns},
                      ClickCase{&Instructions, "DownBoxTopLeft", Page::First, 1, 581, 161, Outcome::Turns},
                      ClickCase{&Instructions, "DownBoxBottomRight", Page::First, 1, 619, 189, Outcome::Turns},
                      ClickCase{&Instructions, "LeftOfDownBox", Page::First, 1, 580, 175, Outcome::Stays},
                      ClickCase{&Instructions, "RightOfDownBox", Page::First, 1, 620, 175, Outcome::Stays},
                      ClickCase{&Instructions, "AboveDownBox", Page::First, 1, 600, 160, Outcome::Stays},
                      ClickCase{&Instructions, "BelowDownBox", Page::First, 1, 600, 190, Outcome::Stays},
                      ClickCase{&Instructions, "UpBoxAreaOnPage1", Page::First, 1, 600, 20, Outcome::Stays},
                      ClickCase{&Instructions, "BothButtonsOnDownBox", Page::First, 3, 600, 175, Outcome::Stays},
                      ClickCase{&Instructions, "RightClickOnPage1", Page::First, 2, 320, 100, Outcome::Leaves},
                      ClickCase{&Instructions, "UpBox", Page::Second, 1, 600, 20, Outcome::Turns},
                      ClickCase{&Instructions, "UpBoxTopLeft", Page::Second, 1, 581, 6, Outcome::Turns},
                      ClickCase{&Instructions, "UpBoxBottomRight", Page::Second, 1, 619, 29, Outcome::Turns},
                      ClickCase{&Instructions, "AboveUpBox", Page::Second, 1, 600, 5, Outcome::Stays},
                      ClickCase{&Instructions, "BelowUpBox", Page::Second, 1, 600, 30, Outcome::Stays},
                      ClickCase{&Instructions, "DownBoxAreaOnPage2", Page::Second, 1, 600, 175, Outcome::Stays},
                      ClickCase{&Instructions, "BothButtonsOnUpBox", Page::Second, 3, 600, 20, Outcome::Stays},
                      ClickCase{&Instructions, "RightClickOnPage2", Page::Second, 2, 600, 20, Outcome::Leaves}),
    ScreenAndCaseName<ClickCase>);

}  // namespace
}  // namespace zz::test
