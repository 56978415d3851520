// The main menu opens the high scores, the instructions and the password screen, and gets its
// pointer back from each.
#include <gtest/gtest.h>

#include "platform/keys.h"
#include "startup/main_menu.h"
#include "storage/high_score_files.h"
#include "support/program_fixture.h"

namespace zz::test {
namespace {

class ScreensFromMenuTest : public ProgramTest {
 protected:
  void SetUp() override {
    DetectVideoSegment(program);
    MouseReset(program);
    CreateHighScores(program.scores);
    CreateTeamScores(program.scores);
  }
  // Back in the menu, which shows the pointer again.
  void BackInMenu() {
    host.WaitForText("HERZLICH").Run([&] { EXPECT_TRUE(machine.Mouse().PointerVisible()); });
  }
};

TEST_F(ScreensFromMenuTest, EachScreenOpensFromItsHotKeyAndReturnsToTheMenu) {
  host.WaitForText("HERZLICH").Type("b").WaitForText("ZICKZACK-SPIELER").Type("M").WaitForText("ZICKZACK-TEAMS");
  host.Key(13, Scan::Enter);
  BackInMenu();
  host.Type("A").WaitForText("SPIELANLEITUNG").Run([&] { EXPECT_TRUE(machine.Mouse().PointerVisible()); });
  host.Extended(Scan::Down).WaitForText("SPIELVERLAUF").Mouse(RightButton, 100, 100);
  BackInMenu();
  host.Mouse(0, 100, 100).Type("p").WaitForText("PASSWORT-EINGABE").Run([&] {
    EXPECT_TRUE(machine.Mouse().PointerVisible());
  });
  host.Mouse(LeftButton, 400, 165);
  BackInMenu();
  host.Mouse(0, 400, 165).Type("V");
  MainMenu(program);
  EXPECT_TRUE(host.ScriptDone());
  EXPECT_EQ(program.StartLevel, 1);
}

}  // namespace
}  // namespace zz::test
