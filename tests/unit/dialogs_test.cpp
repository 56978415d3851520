// The message box, the waits for the space bar, the pause dialog, a lost life and a finished level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/dialogs.h"
#include "game/level_passwords.h"
#include "game/worm.h"
#include "platform/cp437.h"
#include "platform/keys.h"
#include "support/game_fixture.h"

namespace zz::test {
namespace {

class DialogsTest : public GameTest {
 protected:
  // Every test of this class begins on a drawn level 5 with a worm of two cells, so a dialog that
  // fails to put the field back is seen in the comparison of the screens.
  void SetUp() override {
    StartOnePlayerGame("Hans", 4);
    DrawLevel(5);
    SetWorm({{30, 12, LowerHalf}, {31, 12, LowerHalf}}, Right);
    program.console.WriteChar('x');  // something the dialogs must put back
  }
  // Returns a copy, so a picture kept from before a dialog does not change with the screen.
  std::array<uint8_t, ScreenBytes> Screen() { return machine.ShownVideo().Bytes(); }
  void Press(std::string_view utf8) { host.Type(utf8); }
};

TEST_F(DialogsTest, TheMessageBoxIsCentredAndElevenOrTwelveColumnsWiderThanItsText) {
  struct Case {
    std::string Text;
    int Left, Right, TextColumn;
  };
  // The boxes are centred on column 40 and the text starts five columns right of the left edge.
  // Four characters give columns 33 to 47, which is 15 = 4 + 11; five give 32 to 48, which is 17 =
  // 5 + 12. An odd length takes the twelfth column so that the box can stay centred.
  const std::vector<Case> cases = {{"abcd", 33, 47, 38}, {"abcde", 32, 48, 37}, {"Level 12 ---- LEERTASTE", 23, 57, 28}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    // Draws the field again so that nothing of the box before is left beside the new one.
    DrawLevel(5);
    MessageBox(program, c.Text);
    EXPECT_EQ(host.TextAt(c.TextColumn, 13, static_cast<int>(c.Text.size())), c.Text);
    EXPECT_EQ(CellAttr(c.TextColumn, 13), Attribute(14, 3));
    EXPECT_EQ(host.CharAt(c.Left, 12), BoxChar::TopLeft);
    EXPECT_EQ(host.CharAt(c.Right, 14), BoxChar::BottomRight);
    EXPECT_EQ(host.CharAt(c.Left, 13), BoxChar::Vertical);
    EXPECT_EQ(CellAttr(c.Left, 12), Attribute(11, 3));
    // The background sits in bits 4 to 6 of an attribute and has room for three bits, hence the
    // mask. The checks below use 0x70 to look at these bits alone.
    const int fieldBackground = (TestColours.Field & 7) << 4;
    EXPECT_EQ(host.CharAt(c.Left + 1, 13), ' ');
    EXPECT_EQ(CellAttr(c.Left + 1, 13) & 0x70, 0x30);  // cleared on cyan
    EXPECT_EQ(CellAttr(c.Left - 1, 13) & 0x70, fieldBackground);
    EXPECT_EQ(CellAttr(c.Right + 1, 12) & 0x70, fieldBackground);
    // Whatever is written next goes on the field colour again.
    EXPECT_EQ(program.console.Attribute() & 0x70, fieldBackground);
  }
}

struct SpaceCase {
  const char* Name;
  uint8_t LastKeyBefore;
  std::vector<Keystroke> Waiting;
  // Counts what the wait left in the buffer and so tells at which key it stopped.
  int KeysLeft;
};

TEST_F(DialogsTest, TheWaitForSpaceEndsOnTheFirstCodeThatIsASpace) {
  // A space in LastKey ends the wait only when no key is waiting; otherwise reading goes on until
  // a new space comes, as in the second row. The wait looks at codes, not keys: the scan code of D
  // is 32, the code of a space, so Alt+D ends it as well.
  const std::vector<SpaceCase> cases = {
      {"a space already read and nothing waiting ends at once", ' ', {}, 0},
      {"a space already read still reads what waits", ' ', {{'x', 45}, {' ', Scan::Space}, {'y', 21}}, 1},
      {"other keys are read and dropped", '1', {{'x', 45}, {0, Scan::Up}, {' ', Scan::Space}, {'y', 21}}, 1},
      {"Alt+D sends 0 and then 32", '1', {{0, LetterScanCode('d')}, {'y', 21}}, 1},
  };
  for (const SpaceCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The row before may have left its 'y' in the buffer.
    machine.Keys().Clear();
    for (const Keystroke& key : c.Waiting) machine.Keys().Push(key);
    session.LastKey = c.LastKeyBefore;
    WaitForSpace(program, session);
    EXPECT_EQ(session.LastKey, ' ');
    EXPECT_EQ(machine.Keys().Count(), c.KeysLeft);
  }
}

TEST_F(DialogsTest, TheLevelStartMessageWaitsForTheSpaceBarAndPutsTheFieldBack) {
  const auto before = Screen();
  // The 1 must not close the box; the space after it does.
  host.WaitForText("Level 5 ---- LEERTASTE drücken").Type("1 ");
  // A space here could close the box before the script has typed anything.
  session.LastKey = '1';
  LevelStartMessage(program, session);
  EXPECT_TRUE(host.ScriptDone());
  EXPECT_EQ(Screen(), before);
  // The saved picture has been given up again after it was put back.
  EXPECT_EQ(program.ScreenBuffer, nullptr);
}

struct PauseCase {
  const char* Name;
  std::vector<Keystroke> Keys;
  GameFlow Flow;
};

TEST_F(DialogsTest, ThePauseDialogAbandonsOnAAndResumesOnW) {
  // F7 works for the same reason as an arrow key types a letter: after the 0 comes its scan code
  // 65, which is 'A'. The Up key's 72 is 'H' and stands for neither answer, so it is ignored.
  const std::vector<PauseCase> cases = {
      {"a abandons", {{'a', 30}}, GameFlow::Abandoned},
      {"A abandons", {{'A', 30}}, GameFlow::Abandoned},
      {"F7 sends 0 and then 65, an A", {{0, 65}}, GameFlow::Abandoned},
      {"w resumes", {{'w', 17}}, GameFlow::GoOn},
      {"W resumes", {{'W', 17}}, GameFlow::GoOn},
      {"arrows, Esc and other letters are ignored", {{0, Scan::Up}, {27, 1}, {'x', 45}, {' ', 57}, {'W', 17}},
       GameFlow::GoOn},
  };
  for (const PauseCase& c : cases) {
    SCOPED_TRACE(c.Name);
    DrawLevel(5);
    // A colour that the dialog is not to bring back: after resuming, the foreground is that of
    // worm 1, not 3.
    program.console.TextColor(3);
    const auto before = Screen();
    // Kept to show that the pause leaves the worm's head and direction alone.
    const WormState worm = session.Worms[1];
    for (const Keystroke& key : c.Keys) machine.Keys().Push(key);
    session.LastKey = 27;
    // Stops at the first wrong answer, since keys left over would answer the dialog of the next
    // row.
    ASSERT_EQ(PauseDialog(program, session), c.Flow);
    EXPECT_TRUE(machine.Keys().Empty());
    EXPECT_EQ(program.ScreenBuffer, nullptr);
    EXPECT_EQ(session.Worms[1].HeadX, worm.HeadX);
    EXPECT_EQ(session.Worms[1].Direction, worm.Direction);
    if (c.Flow == GameFlow::GoOn) {
      EXPECT_EQ(Screen(), before);
      EXPECT_EQ(session.LastKey, 27);  // as it was when the dialog opened
      EXPECT_EQ(program.console.Attribute() & 0x0F, TestColours.Worm1);
    } else {
      EXPECT_EQ(host.TextAt(26, 13, 28), "<A> »Abbrechen   <W> »Weiter");  // left for the caller to draw over
    }
  }
}

TEST_F(DialogsTest, ALostLifeCostsEightPercentRoundedToTheNearestPoint) {
  // 7 points come to 6.44 and so 6, 1 point comes to 0.92 and stays 1, 13 points come to 11.96 and
  // so 12. Two thousand million shows that the sum must not be done in 32 bits: times 92 it would
  // not fit.
  const std::vector<std::pair<int32_t, int32_t>> cases = {{100, 92}, {7, 6}, {1, 1}, {0, 0}, {13, 12}, {2000000000, 1840000000}};
  for (auto [before, after] : cases) EXPECT_EQ(ScoreAfterLostLife(before), after) << before;
}

// With no life left the message announces the end of the game instead of a count, and level 17,
// the last, has a text of its own. An empty name leaves the blank before "hat" in place.
TEST_F(DialogsTest, TheLostLifeMessagesNameThePlayerAndTheLivesLeft) {
  EXPECT_EQ(LifeLostMessage("Hans", 4), "Hans hat ein Leben verloren. Noch 4 Leben.");
  EXPECT_EQ(LifeLostMessage("Hans", 1), "Hans hat ein Leben verloren. Noch 1 Leben.");
  EXPECT_EQ(LifeLostMessage("Hans", 0), "Hans hat alle Leben verloren. DAS SPIEL IST ZU ENDE.");
  EXPECT_EQ(LifeLostMessage("", 0), " hat alle Leben verloren. DAS SPIEL IST ZU ENDE.");
  EXPECT_EQ(LevelDoneMessage(1), "Level 1 geschafft. Weiter geht's...");
  EXPECT_EQ(LevelDoneMessage(16), "Level 16 geschafft. Weiter geht's...");
  EXPECT_EQ(LevelDoneMessage(17), "Alle 17 Level absolviert! SUPER!!!");
}

TEST_F(DialogsTest, LosingALifeLowersLevelLivesAndScoreAndSaysSo) {
  // 100 less eight per cent is 92, an exact result that needs no rounding.
  program.scores.Player1Entry.Score = 100;
  session.Worms[1].Lives = 2;
  const auto before = Screen();
  host.WaitForText("Hans hat ein Leben verloren. Noch 1 Leben.").Type(" ");
  session.LastKey = 'x';
  LoseLife(program, session);
  EXPECT_EQ(session.Level, 4);
  EXPECT_EQ(session.Worms[1].Lives, 1);
  EXPECT_EQ(program.scores.Player1Entry.Score, 92);
  // Level, lives and score have changed, yet the picture is as before: LoseLife does not show the
  // new values itself.
  EXPECT_EQ(Screen(), before);
  EXPECT_TRUE(host.ScriptDone());
}

TEST_F(DialogsTest, ASpaceLastPressedDuringPlayClosesTheLifeLostBoxAtOnce) {
  // The last life, so the box with the game's end is the one that closes here.
  session.Worms[1].Lives = 1;
  const auto before = Screen();
  session.LastKey = ' ';
  LoseLife(program, session);  // no key scripted: a wait would end the run
  EXPECT_EQ(session.Worms[1].Lives, 0);
  EXPECT_EQ(Screen(), before);
}

TEST_F(DialogsTest, FinishingLevelNineAnnouncesThePasswordOfLevelTen) {
  session.Level = 9;
  const auto before = Screen();
  // Index 1 belongs to level 10, so the index is not the level number.
  const std::string password = "Ihr Passwort für den nächsten Level lautet : " + std::to_string(LevelPasswords[1]);
  // The second space comes only after a pause, so the box must not take the first one for it.
  host.WaitForText("Level 9 geschafft. Weiter geht's...").Type(" ").WaitForText(password).WaitMs(1).Type("x ");
  // A space is already there when the level ends. If one kept from before also closed the password
  // box, it would vanish during the pause, the "x " would not be typed and ScriptDone would be
  // false.
  session.LastKey = ' ';
  FinishLevel(program, session);
  EXPECT_TRUE(host.ScriptDone());
  EXPECT_EQ(Screen(), before);
  // The level is still 9: going on to the next one is left to the caller.
  EXPECT_EQ(session.Level, 9);
}

TEST_F(DialogsTest, OtherLevelsEndWithOneBoxAndNoPassword) {
  struct Case {
    int Level;
    std::string Text;
  };
  // 8 and 10 lie on either side of level 9 and so catch a password shown one level too early or
  // too late.
  const std::vector<Case> cases = {{1, "Level 1 geschafft. Weiter geht's..."},
                                   {5, "Level 5 geschafft. Weiter geht's..."},
                                   {8, "Level 8 geschafft. Weiter geht's..."},
                                   {10, "Level 10 geschafft. Weiter geht's..."},
                                   {16, "Level 16 geschafft. Weiter geht's..."},
                                   {17, "Alle 17 Level absolviert! SUPER!!!"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Level);
    session.Level = static_cast<int16_t>(c.Level);
    host.WaitForText(c.Text).Type(" ");
    // Not a space, so that the box waits for the scripted one and the script is used up.
    session.LastKey = '1';
    FinishLevel(program, session);  // a second wait would end the run: no more keys are scripted
    EXPECT_TRUE(host.ScriptDone());
  }
}

}  // namespace
}  // namespace zz::test
