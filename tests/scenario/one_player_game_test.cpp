// Whole one-player games: level entries, lost lives, the pause dialog, and games played to the end.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "game/dialogs.h"
#include "game/level_passwords.h"
#include "game/one_player_game.h"
#include "game/run_game.h"
#include "platform/keys.h"
#include "storage/high_score_files.h"
#include "support/game_fixture.h"

namespace zz::test {
namespace {

// Each test first queues its steps on the scripted host, the keys to press and the texts to wait
// for, and then calls a game function, which uses them up while it runs. ScriptDone afterwards
// tells whether the whole script was used. Some tests come in through RunGame and its settings
// screen, others call the level entry or the level loop directly on a game already set up. The
// played games further down let an autopilot steer and compare the messages the host recorded.
class OnePlayerGameTest : public GameTest {
 protected:
  void Space() { host.Key(' ', Scan::Space); }
  void Escape() { host.Key(27, Scan::Escape); }
  // The settings screen of RunGame, filled in for one player.
  void Settings(const std::string& name, const std::string& speed) {
    for (const std::string& line : {std::string("1"), name, speed}) TypeLine(line);
    host.Key(13, Scan::Enter);
  }
  // The path is relative, so this looks in the current directory.
  bool ScoresFileWritten() const { return std::filesystem::exists("records.dat"); }
};

TEST_F(OnePlayerGameTest, ALevelEntryDrawsStatusLineFieldDigitAndWormThenWaitsForSpace) {
  struct Case {
    const char* Name;
    int NameColumn;
  };
  // The name text is centred: its column is 32 minus half the length of "Name : " plus the name,
  // rounded down. "Hans" makes 11 characters and so 32 - 5 = 27; the empty name makes 7 and so 32
  // - 3 = 29.
  for (const Case& c : {Case{"", 29}, Case{"Hans", 27}, Case{"Grete", 26}, Case{"ABCDEFGHIJKLMNO", 21}}) {
    SCOPED_TRACE(c.Name);
    // The second argument is the level before the first one played: entering a level counts it up,
    // so 4 leads to level 5.
    StartOnePlayerGame(c.Name, 4);
    program.scores.Player1Entry.Score = 1234;
    session.Worms[1].Lives = 3;
    // The x comes first as a key the prompt has to pass over; the space then starts the level.
    host.WaitForText("Level 5 ---- LEERTASTE drücken").Type("x ");
    EnterOnePlayerLevel(program, session);
    ASSERT_TRUE(host.ScriptDone());
    EXPECT_EQ(session.Level, 5);
    EXPECT_EQ(program.scores.Player1Entry.Level, 5);
    EXPECT_EQ(host.TextAt(3, 1, 11), "Level :   5");
    EXPECT_EQ(host.TextAt(c.NameColumn, 1, 7 + static_cast<int>(std::string(c.Name).size())),
              std::string("Name : ") + c.Name);
    EXPECT_EQ(host.TextAt(49, 1, 14), "Punkte :  1234");
    EXPECT_EQ(host.TextAt(69, 1, 10), "Leben : 3 ");
    for (int column : {3, 49, 69}) EXPECT_EQ(CellAttr(column, 1), Attribute(15, 0));
    EXPECT_EQ(CellAttr(1, 2), Attribute(7, TestColours.Border));
    EXPECT_EQ(CellAttr(2, 3), Attribute(7, TestColours.Field));
    const WormState& worm = session.Worms[1];
    EXPECT_EQ(worm.HeadX, LevelStart[5].X1);
    EXPECT_EQ(worm.HeadY, LevelStart[5].Y1);
    EXPECT_EQ(worm.Direction, LevelStart[5].Dir1);
    EXPECT_EQ(worm.Half, LowerHalf);
    // The worm enters as a single segment and still has to grow to its target length of 3.
    EXPECT_EQ(worm.SegmentCount, 1);
    EXPECT_EQ(worm.TargetLength, 3);
    EXPECT_EQ(host.CharAt(worm.HeadX, worm.HeadY), LowerHalfGlyph);
    EXPECT_EQ(CellAttr(worm.HeadX, worm.HeadY), Attribute(TestColours.Worm1, TestColours.Field));
    EXPECT_EQ(session.CurrentDigit, 1);
    const int x = session.DigitX[1], y = session.DigitY[1];
    // The digit may fall on the cell of the worm's head. That cell is already expected to show the
    // worm, so the digit's glyph and colour are compared only when the two places differ.
    if (x != worm.HeadX || y != worm.HeadY) {
      EXPECT_EQ(host.CharAt(x, y), '1');
      EXPECT_EQ(CellAttr(x, y), Attribute(TestColours.Digits, TestColours.Field));
    }
    // The last key typed was the space, yet LastKey holds '1' once the entry is done.
    EXPECT_EQ(session.LastKey, '1');
    EXPECT_FALSE(session.LevelDone);
  }
}

TEST_F(OnePlayerGameTest, EveryCrashCostsALifeAndReplaysTheLevelUntilTheGameIsOver) {
  // Level 1 shows no obstacle, but its one record stops the worm five points to the right.
  SetObstacles(1, {{30, 13, LowerHalf}});
  Settings("Hans", "50");
  // One round for each of the five lives: the level prompt shows the lives still held, the crash
  // message one fewer. The last round waits for the message with 0 lives, after which RunGame has
  // to return by itself.
  for (int lives = 5; lives >= 1; --lives) {
    host.WaitForText("Leben : " + std::to_string(lives)).WaitForText("Level 1 ---- LEERTASTE drücken");
    Space();
    host.WaitForText(LifeLostMessage("Hans", lives - 1));
    Space();
  }
  RunGame(program);
  EXPECT_TRUE(host.ScriptDone());
  EXPECT_EQ(program.scores.Player1Entry.Score, 0);
  EXPECT_EQ(program.scores.Player1Entry.Level, 1);
  EXPECT_FALSE(ScoresFileWritten());  // a score of 0 is not ranked
  EXPECT_EQ(program.scores.HighScores[1].Score, 0);
}

TEST_F(OnePlayerGameTest, APauseResumedWithWLetsThePlayGoOnUntilItIsAbandonedWithA) {
  Settings("Hans", "50");
  host.WaitForText("Level 1 ---- LEERTASTE drücken");
  Space();
  host.WaitMs(100);
  Escape();
  // The x and the arrow are keys the dialog must pass over; the arrow must not turn the worm
  // either.
  host.WaitForText("<A> »Abbrechen   <W> »Weiter").Type("x").Extended(Scan::Left).Type("W");
  host.WaitMs(2000);  // some forty ticks
  Escape();
  host.WaitForText("<A> »Abbrechen   <W> »Weiter").Type("A");
  RunGame(program);
  EXPECT_TRUE(host.ScriptDone());
  // The box stays; the worm kept its direction through the pause and has come out beyond the box.
  EXPECT_EQ(host.TextAt(26, 13, 28), "<A> »Abbrechen   <W> »Weiter");
  int wormCells = 0;
  // The box text covers columns 26 to 53, so these columns lie to the right of it. The low four
  // bits of an attribute are the text colour.
  for (int column = 60; column <= 79; ++column)
    if ((CellAttr(column, 13) & 0x0F) == TestColours.Worm1) ++wormCells;
  EXPECT_GE(wormCells, 2) << host.Dump();
  EXPECT_FALSE(ScoresFileWritten());
  EXPECT_EQ(program.scores.HighScores[1].Score, 0);
}

TEST_F(OnePlayerGameTest, AnAbandonedGameReachesNoHighScoreTable) {
  StartOnePlayerGame("Hoch", 11);
  // The first place of the table holds 0, so 5000 points would be ranked if the game ended in the
  // ordinary way.
  program.scores.Player1Entry.Score = 5000;
  host.WaitForText("Level 12 ---- LEERTASTE drücken");
  Space();
  Escape();
  host.WaitForText("<A> »Abbrechen   <W> »Weiter").Type("a");
  OnePlayerLevelLoop(program, session);
  EXPECT_TRUE(host.ScriptDone());
  EXPECT_EQ(session.Level, 12);
  EXPECT_EQ(session.Worms[1].Lives, 5);
  EXPECT_EQ(program.scores.Player1Entry.Score, 5000);
  EXPECT_FALSE(ScoresFileWritten());
  EXPECT_EQ(program.scores.HighScores[1].Score, 0);
  EXPECT_EQ(program.ScreenBuffer, nullptr);
}

// The worm finds its way by itself; a few obstacles stand in its way on every level.
class PlayedGameTest : public OnePlayerGameTest {
 protected:
  void SetUp() override {
    // Level 1 is left out; the tests that play these layouts enter at level 9 or 10.
    for (int level = 2; level <= LevelCount; ++level)
      SetObstacles(level, {{30, 14, WholeCell}, {30, 15, WholeCell}, {30, 16, UpperHalf}, {50, 6, LowerHalf}});
    program.Speed = 1;
    CreateHighScores(program.scores);
  }
  // A game without a lost life gives two messages per level, the prompt and the level-done text,
  // and the password text once after level 9. With 17 levels that makes 19 texts from level 9 and
  // 16 from level 10.
  std::vector<std::string> ExpectedMessages(int from, bool withPassword) const {
    std::vector<std::string> texts;
    for (int level = from; level <= LevelCount; ++level) {
      texts.push_back("Level " + std::to_string(level) + " ---- LEERTASTE drücken");
      texts.push_back(LevelDoneMessage(level));
      if (level == 9 && withPassword)
        texts.push_back("Ihr Passwort für den nächsten Level lautet : " + std::to_string(LevelPasswords[1]));
    }
    return texts;
  }
  // Returns the first message with this exact text. A missing one throws, which fails the test
  // with the text in the report.
  const AutopilotHost::Message& MessageAt(const std::string& text) const {
    for (const auto& message : host.Messages())
      if (message.Text == text) return message;
    throw std::runtime_error("no message " + text);
  }
};

TEST_F(PlayedGameTest, FromLevelNineThePasswordComesBeforeLevelTenAndTheGameEndsAfterSeventeen) {
  StartOnePlayerGame("Autopilot", 8);
  host.Engage(program, session);
  OnePlayerLevelLoop(program, session);
  EXPECT_EQ(host.MessageTexts(), ExpectedMessages(9, true));
  EXPECT_EQ(session.Level, 17);
  // Level 10 brings a life for the points scored so far.
  EXPECT_NE(MessageAt("Level 9 ---- LEERTASTE drücken").StatusLine.find("Leben : 5"), std::string::npos);
  EXPECT_NE(MessageAt("Level 10 ---- LEERTASTE drücken").StatusLine.find("Leben : 6"), std::string::npos);
  // Still 6 at the end: no later level brought another life.
  EXPECT_EQ(session.Worms[1].Lives, 6);
  // Every level is worth 45 points times its number in a game from level 1: 45 * (9 + ... + 17).
  EXPECT_NE(MessageAt(LevelDoneMessage(17)).StatusLine.find("Punkte :  5265"), std::string::npos);
  const HighScoreEntry& best = program.scores.HighScores[1];
  EXPECT_EQ(best.Name.Text(), "Autopilot");
  EXPECT_EQ(best.Level, 17);
  EXPECT_GT(best.Score, 0);
}

TEST_F(PlayedGameTest, AGameFromThePasswordStartsAtLevelTenWithoutBonusOrPassword) {
  // Points count from the start level, so level 10 is worth 45 times 1 here instead of 45 times
  // 10.
  program.StartLevel = 10;
  StartOnePlayerGame("Passwort", 9);
  host.Engage(program, session);
  OnePlayerLevelLoop(program, session);
  EXPECT_EQ(host.MessageTexts(), ExpectedMessages(10, false));
  EXPECT_NE(MessageAt("Level 10 ---- LEERTASTE drücken").StatusLine.find("Leben : 5"), std::string::npos);
  // 45 points times 1 on level 10 up to 8 on level 17.
  EXPECT_NE(MessageAt(LevelDoneMessage(17)).StatusLine.find("Punkte :  1620"), std::string::npos);
  EXPECT_EQ(program.scores.HighScores[1].Level, 17);
}

// The status line's score as a number.
int32_t ShownScore(const std::string& statusLine) { return std::stoi(statusLine.substr(statusLine.find("Punkte :") + 8)); }

TEST_F(PlayedGameTest, TheShippedLevelsArePlayedInOrderAndEveryLostLifeReplaysItsLevel) {
  CopyLevelFiles();
  LoadLevels(program.levels);
  StartOnePlayerGame("Autopilot", 0);
  host.Engage(program, session);
  OnePlayerLevelLoop(program, session);
  // The autopilot may lose a life on the tighter layouts; the game must then go on as it should.
  const auto& messages = host.Messages();
  int level = 1;
  // Each round begins at a level prompt and moves i on over the outcome, so at least two messages
  // must be left.
  for (size_t i = 0; i + 1 < messages.size(); ++i) {
    SCOPED_TRACE(messages[i].Text);
    ASSERT_EQ(messages[i].Text, "Level " + std::to_string(level) + " ---- LEERTASTE drücken");
    const auto& outcome = messages[++i];
    if (outcome.Text.find("verloren") != std::string::npos) {
      // A lost life must be followed by another prompt; if none comes, it was the last life.
      ASSERT_LT(i + 1, messages.size());
      EXPECT_EQ(ShownScore(messages[i + 1].StatusLine), ScoreAfterLostLife(ShownScore(outcome.StatusLine)));
      // The level stays as it is, so the next round expects the same prompt again.
      continue;
    }
    ASSERT_EQ(outcome.Text, LevelDoneMessage(level));
    // Level 9 has a third message, which has to be stepped over or the next round would take it
    // for a prompt.
    if (level == 9) {
      EXPECT_EQ(messages[++i].Text, "Ihr Passwort für den nächsten Level lautet : " + std::to_string(LevelPasswords[1]));
    }
    ++level;
  }
  // Counted up once more after level 17, hence 18 for a game played to its end.
  EXPECT_EQ(level, 18) << "the autopilot lost its last life on level " << level;
  EXPECT_EQ(messages.back().Text, LevelDoneMessage(17));
  EXPECT_EQ(program.scores.HighScores[1].Level, 17);
}

}  // namespace
}  // namespace zz::test
