// Whole two-player games: level entries, head-ons, the end boxes, the pause, and the results at the end.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/dialogs.h"
#include "game/run_game.h"
#include "game/two_player_game.h"
#include "platform/keys.h"
#include "storage/high_score_files.h"
#include "support/game_fixture.h"

namespace zz::test {
namespace {

// Scripts key presses and screen checks into the headless host, then runs two-player code against
// them and compares the screen, the session, the program's scores and the score files with what is
// expected. The script has to be queued before the call under test, because that call is what uses
// it up; ScriptDone afterwards shows that no expected box was missing. Some tests run the whole
// game or its level loop, others set up worms, flags and scores by hand and call a single step
// such as EnterTwoPlayerLevel or EndTwoPlayerLevel. Tests with several cases reuse one program,
// session and host, so each round sets up its own starting state.
class TwoPlayerGameTest : public GameTest {
 protected:
  void Space() { host.Key(' ', Scan::Space); }
  void Escape() { host.Key(27, Scan::Escape); }
  // A box that must wait for a space bar of its own: the space comes only after it has been shown.
  void CloseBox(const std::string& text) {
    // These calls only queue steps, so several CloseBox calls in a row describe boxes that must
    // appear in that order once the game code runs.
    host.WaitForText(text).WaitMs(1);
    Space();
  }
  // Returned by value, so a result kept from before a call is a snapshot that later drawing does
  // not change.
  std::array<uint8_t, ScreenBytes> Screen() { return machine.ShownVideo().Bytes(); }
  void CreateScoreFiles() {
    CreateHighScores(program.scores);
    CreateTeamScores(program.scores);
  }
  // One of the two files is enough for true, so EXPECT_FALSE on this demands that neither exists.
  bool ScoreFilesExist() const {
    return std::filesystem::exists("records.dat") || std::filesystem::exists("records2.dat");
  }
  // The tables as the files hold them now.
  ScoreTables FileTables() {
    // Overwrites the program's own scores: a caller that still needs the scores in memory must
    // read them first. Starting from empty tables keeps old values in memory from passing for file
    // contents.
    program.scores = ScoreTables{};
    LoadHighScores(program.scores);
    LoadTeamScores(program.scores);
    return program.scores;
  }
};

struct EntryCase {
  std::string Name1, Name2;
  // The level entry counts up by one, so a 2 here means that level 3 is entered.
  int LevelBefore;
  int32_t Score1, Score2;
  // The expected columns are 9 and 56 less half the name's length, rounded up: "Bertram" has 7
  // letters, so 56 - 4 = 52, and a name of 15 letters starts at 9 - 8 = 1.
  int Name1Column, Name2Column;
  int Lives1Shown, Lives2Shown;  // both worms enter with 3
};

TEST_F(TwoPlayerGameTest, ALevelEntryShowsBothPlayersAndSetsBothWormsOnTheirStartPoints) {
  const std::vector<EntryCase> cases = {
      {"Anna", "Bertram", 2, 1234, 56, 7, 52, 3, 3},
      {"", "", 4, 0, 0, 9, 56, 3, 3},
      {"ABCDEFGHIJKLMNO", "Zweiter Spieler", 6, 99999, 123456, 1, 48, 3, 3},
      {"Anna", "Bert", 9, 5, 5, 7, 54, 4, 4},  // level 10 brings both a life for their points
      {"Anna", "Bert", 9, 5, 0, 7, 54, 3, 3},  // but only when both have scored
  };
  const ColourProfile& colours = TestColours;
  for (const EntryCase& c : cases) {
    const int level = c.LevelBefore + 1;
    SCOPED_TRACE("level " + std::to_string(level) + ", " + c.Name1 + " & " + c.Name2);
    StartTwoPlayerGame(c.Name1, c.Name2, c.LevelBefore);
    program.scores.Player1Entry.Score = c.Score1;
    program.scores.Player2Entry.Score = c.Score2;
    session.Worms[1].Lives = 3;
    session.Worms[2].Lives = 3;
    // All the flags a finished level can leave behind are set, so that the checks below prove the
    // entry clears them.
    session.Worms[1].Crashed = session.Worms[2].Crashed = session.HeadOn = session.LevelDone = true;
    // The x must not close the box; the space after it does.
    host.WaitForText("Level " + std::to_string(level) + " ---- LEERTASTE drücken").Type("x ");
    EnterTwoPlayerLevel(program, session);
    ASSERT_TRUE(host.ScriptDone());
    EXPECT_EQ(session.Level, level);
    EXPECT_EQ(program.scores.Player1Entry.Level, level);
    EXPECT_EQ(program.scores.Player2Entry.Level, level);
    // The status line, part by part, each in its colour on black.
    struct Part {
      int Column;
      std::string Text;
      int Colour;
    };
    const auto padded = [](int32_t score) {
      // Right-aligns to five places: 56 becomes three spaces and "56", while 123456 keeps its six
      // digits. The size test comes first because 5 - 6 in the unsigned size type would wrap round
      // to a huge count.
      std::string digits = std::to_string(score);
      return std::string(digits.size() < 5 ? 5 - digits.size() : 0, ' ') + digits;
    };
    // One space fewer from level 10 on keeps the text nine characters long, so the status line
    // does not shift.
    const std::string levelText = std::string(level < 10 ? "Level   " : "Level  ") + std::to_string(level);
    const std::vector<Part> parts = {
        {36, levelText, 15},
        {c.Name1Column, c.Name1, colours.Worm1},
        {19, std::to_string(c.Lives1Shown) + " Leben", colours.Worm1},
        {28, padded(c.Score1), colours.Worm1},
        {c.Name2Column, c.Name2, colours.Worm2},
        {65, std::to_string(c.Lives2Shown) + " Leben", colours.Worm2},
        {74, padded(c.Score2), colours.Worm2},
    };
    for (const Part& part : parts) {
      // An empty name leaves no cells to compare, so its column in the case is not checked.
      if (part.Text.empty()) continue;
      EXPECT_EQ(host.TextAt(part.Column, 1, static_cast<int>(part.Text.size())), part.Text);
      for (int i = 0; i < static_cast<int>(part.Text.size()); ++i)
        EXPECT_EQ(CellAttr(part.Column + i, 1), Attribute(part.Colour, 0)) << part.Text << " at " << part.Column + i;
    }
    EXPECT_EQ(session.Worms[1].Lives, c.Lives1Shown);
    EXPECT_EQ(session.Worms[2].Lives, c.Lives2Shown);
    // Both worms one point long on the lower half of their start cells.
    const LevelStartPoints& start = LevelStart[level];
    // The worms are numbered from 1 but this array from 0, hence the w - 1 below.
    const struct {
      int X, Y;
      uint8_t Direction, Colour;
    } starts[] = {{start.X1, start.Y1, start.Dir1, colours.Worm1}, {start.X2, start.Y2, start.Dir2, colours.Worm2}};
    for (int w : {1, 2}) {
      const WormState& worm = session.Worms[w];
      const auto& expected = starts[w - 1];
      EXPECT_EQ(worm.HeadX, expected.X) << "worm " << w;
      EXPECT_EQ(worm.HeadY, expected.Y) << "worm " << w;
      EXPECT_EQ(worm.Direction, expected.Direction) << "worm " << w;
      EXPECT_EQ(worm.Half, LowerHalf);
      EXPECT_EQ(worm.SegmentCount, 1);
      // Longer than the single point the worm has now: it enters short and has still to grow.
      EXPECT_EQ(worm.TargetLength, 3);
      EXPECT_FALSE(worm.Crashed);
      EXPECT_EQ(host.CharAt(expected.X, expected.Y), LowerHalfGlyph) << "worm " << w;
      EXPECT_EQ(CellAttr(expected.X, expected.Y), Attribute(expected.Colour, colours.Field)) << "worm " << w;
    }
    EXPECT_FALSE(session.HeadOn);
    EXPECT_FALSE(session.LevelDone);
    EXPECT_EQ(session.CurrentDigit, 1);
    // The space that closed the entry box must not stay the last key, or the next box would take
    // it for its own and close at once.
    EXPECT_EQ(session.LastKey, '1');
  }
}

// Plays through RunGame from the first typed answer to the abandoned game. Nobody steers, so the
// worms meet by themselves; both lose one of their five lives, each in a box of its own, and the
// same level is entered again.
TEST_F(TwoPlayerGameTest, HeadsMeetingOnOnePointCostBothALifeAndTheLevelIsPlayedAgain) {
  // On level 1 the worms run towards each other along row 13 and meet in column 40.
  for (const std::string& line : {std::string("2"), std::string("Anna"), std::string("Bert"), std::string("50")})
    TypeLine(line);
  host.Key(13, Scan::Enter);
  CloseBox("Level 1 ---- LEERTASTE drücken");
  CloseBox("Anna hat ein Leben verloren. Noch 4 Leben.");
  CloseBox("Bert hat ein Leben verloren. Noch 4 Leben.");
  // The checks run while the second entry box is still open, when the status line has been drawn
  // anew with the lives that are left.
  host.WaitForText("Level 1 ---- LEERTASTE drücken").Run([&] {
    EXPECT_EQ(host.TextAt(19, 1, 7), "4 Leben");
    EXPECT_EQ(host.TextAt(65, 1, 7), "4 Leben");
  });
  Space();
  Escape();
  // The replayed level would end in another head-on, so the game is abandoned from the pause; that
  // is also why no score file may exist afterwards.
  host.WaitForText("<A> »Abbrechen   <W> »Weiter").Type("a");
  RunGame(program);
  EXPECT_TRUE(host.ScriptDone()) << host.Dump();
  EXPECT_EQ(program.scores.Player1Entry.Level, 1);
  EXPECT_FALSE(ScoreFilesExist());
}

// Pauses twice: the first pause is left with w, the second ends the game.
TEST_F(TwoPlayerGameTest, ThePauseResumesBothWormsUnchangedAndAbandoningRanksNobody) {
  StartTwoPlayerGame("Anna", "Bert", 0);
  program.scores.Player1Entry.Score = 500;
  program.scores.Player2Entry.Score = 400;
  CloseBox("Level 1 ---- LEERTASTE drücken");
  host.WaitMs(100);
  Escape();
  // Neither the x nor the arrow key may end the pause or turn a worm; the directions checked below
  // would show a turn.
  host.WaitForText("<A> »Abbrechen   <W> »Weiter").Type("x").Extended(Scan::Up).Type("w");
  host.WaitMs(200);
  Escape();
  // The capital letter has to work as well as the small one used in the other tests.
  host.WaitForText("<A> »Abbrechen   <W> »Weiter").Type("A");
  TwoPlayerLevelLoop(program, session);
  EXPECT_TRUE(host.ScriptDone());
  const WormState& first = session.Worms[1];
  const WormState& second = session.Worms[2];
  // Both went on straight ahead, the same number of steps.
  EXPECT_GT(first.HeadX, LevelStart[1].X1 + 4);
  // The worms run towards each other, so the distances are taken with opposite signs: six steps by
  // each would give 6 on both sides. A pause that cost one worm a step would make them differ.
  EXPECT_EQ(first.HeadX - LevelStart[1].X1, LevelStart[1].X2 - second.HeadX);
  EXPECT_EQ(first.Direction, Right);
  EXPECT_EQ(second.Direction, Left);
  EXPECT_EQ(first.Lives, 5);
  EXPECT_EQ(second.Lives, 5);
  EXPECT_EQ(program.scores.Player1Entry.Score, 500);
  EXPECT_EQ(program.scores.Player2Entry.Score, 400);
  EXPECT_FALSE(ScoreFilesExist());
  // The level loop may not leave a screen buffer behind when it is abandoned from the pause.
  EXPECT_EQ(program.ScreenBuffer, nullptr);
}

// Names the one flag that is set before the level is ended; the other three stay false.
enum class Ending { Worm1Crashed, Worm2Crashed, HeadOn, LevelDone };

struct EndCase {
  const char* Name;
  Ending How;
  int Level;
  int Lives1, Lives2;
  std::vector<std::string> Texts;
  int Lives1After, Lives2After;
  // A lost level is counted down by one, because the next entry counts up again: 5 becomes 4 and
  // level 5 is replayed. A completed level keeps its number, so 9 leads to 10.
  int LevelAfter;
  // A lost life costs 8 % of that player's points: 100 becomes 92 and 50 becomes 46. A head-on
  // costs both players, even when just one of them has a life left.
  int32_t Score1After, Score2After;  // from 100 and 50
  bool Ranked;
};

TEST_F(TwoPlayerGameTest, EachEndingShowsItsBoxesAndEndsTheGameForBothWhenALifeCountReachesZero) {
  const std::string over = " hat alle Leben verloren. DAS SPIEL IST ZU ENDE.";
  const std::vector<EndCase> cases = {
      {"worm 1 crashed", Ending::Worm1Crashed, 5, 3, 3, {"Anna hat ein Leben verloren. Noch 2 Leben."}, 2, 3, 4, 92,
       50, false},
      {"worm 1 lost its last life", Ending::Worm1Crashed, 5, 1, 4, {"Anna" + over}, 0, 4, 4, 92, 50, true},
      {"worm 2 crashed", Ending::Worm2Crashed, 5, 3, 2, {"Bert hat ein Leben verloren. Noch 1 Leben."}, 3, 1, 4, 100,
       46, false},
      {"worm 2 lost its last life while worm 1 had all five", Ending::Worm2Crashed, 5, 5, 1, {"Bert" + over}, 5, 0, 4,
       100, 46, true},
      {"worm 1 crashed on level 17", Ending::Worm1Crashed, 17, 2, 2, {"Anna hat ein Leben verloren. Noch 1 Leben."}, 1,
       2, 16, 92, 50, false},
      {"head-on with lives left for both", Ending::HeadOn, 5, 2, 3,
       {"Anna hat ein Leben verloren. Noch 1 Leben.", "Bert hat ein Leben verloren. Noch 2 Leben."}, 1, 2, 4, 92, 46,
       false},
      {"head-on taking both last lives", Ending::HeadOn, 5, 1, 1,
       {"Ihr habt alle Leben verloren. DAS SPIEL IST ZU ENDE."}, 0, 0, 4, 92, 46, true},
      {"head-on taking worm 1's last life", Ending::HeadOn, 5, 1, 2, {"Anna" + over}, 0, 1, 4, 92, 46, true},
      {"head-on taking worm 2's last life: worm 1's loss goes unannounced", Ending::HeadOn, 5, 2, 1, {"Bert" + over},
       1, 0, 4, 92, 46, true},
      {"level 9 done: no password for two", Ending::LevelDone, 9, 3, 3, {"Level 9 geschafft. Weiter geht's..."}, 3, 3,
       9, 100, 50, false},
      {"level 17 done", Ending::LevelDone, 17, 3, 3, {"Alle 17 Level absolviert! SUPER!!!"}, 3, 3, 17, 100, 50, true},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // New tables for each case, so that a team ranked by an earlier one is not found again where
    // this one must rank nobody.
    CreateScoreFiles();
    StartTwoPlayerGame("Anna", "Bert", c.Level);
    DrawLevel(c.Level);
    program.scores.Player1Entry.Score = 100;
    program.scores.Player2Entry.Score = 50;
    WormState& first = SetWorm({{30, 12, LowerHalf}}, Right, 1);
    WormState& second = SetWorm({{50, 12, LowerHalf}}, Left, 2);
    first.Lives = static_cast<uint8_t>(c.Lives1);
    second.Lives = static_cast<uint8_t>(c.Lives2);
    first.Crashed = c.How == Ending::Worm1Crashed;
    second.Crashed = c.How == Ending::Worm2Crashed;
    session.HeadOn = c.How == Ending::HeadOn;
    session.LevelDone = c.How == Ending::LevelDone;
    // Anything but a space, so that the first box really waits for the scripted key.
    session.LastKey = 'x';  // a key pressed during play
    for (const std::string& text : c.Texts) CloseBox(text);
    const auto before = Screen();
    EndTwoPlayerLevel(program, session);  // a box more would wait for a key the script does not give
    EXPECT_TRUE(host.ScriptDone()) << host.Dump();
    // Every box has to put back the part of the screen it covered.
    EXPECT_EQ(Screen(), before);
    EXPECT_EQ(first.Lives, c.Lives1After);
    EXPECT_EQ(second.Lives, c.Lives2After);
    EXPECT_EQ(session.Level, c.LevelAfter);
    // Read before FileTables, which replaces the scores in memory with those from the files.
    const int32_t score1 = program.scores.Player1Entry.Score, score2 = program.scores.Player2Entry.Score;
    const ScoreTables tables = FileTables();
    const TeamScoreEntry& team = tables.TeamScores[1];
    // Checks both directions: the team must be there when the game is over and must be absent when
    // it goes on.
    EXPECT_EQ(team.Name.Text() == "Anna & Bert", c.Ranked);
    if (c.Ranked) {
      EXPECT_EQ(team.Score, c.Score1After + c.Score2After);  // at speed 50
      EXPECT_EQ(tables.HighScores[1].Name.Text(), "Anna");
      EXPECT_EQ(tables.HighScores[1].Score, c.Score1After);
      EXPECT_EQ(tables.HighScores[2].Name.Text(), "Bert");
    } else {
      EXPECT_EQ(score1, c.Score1After);
      EXPECT_EQ(score2, c.Score2After);
    }
  }
}

// When both worms crash in the same tick, the tests' fixed order lets worm 1 alone lose a life: only
// its box shows, worm 2 keeps its lives, and the level is played again.
TEST_F(TwoPlayerGameTest, WhenBothCrashInOneTickOnlyWorm1LosesALife) {
  // Four points around one cell: the next move, down within the cell, lands on the worm's own tail.
  auto ring = [](uint8_t x) {
    // Listed from tail to head. ring(30) starts in the lower half of column 30, goes through both
    // halves of column 31 and ends with the head in the upper half of column 30, right above the
    // tail.
    return std::vector<WormSegment>{{x, 10, LowerHalf}, {static_cast<uint8_t>(x + 1), 10, LowerHalf},
                                    {static_cast<uint8_t>(x + 1), 10, UpperHalf}, {x, 10, UpperHalf}};
  };
  struct Case {
    const char* Name;
    std::vector<WormSegment> Worm1;
    uint8_t Direction1;
    std::vector<WormSegment> Worm2;
    uint8_t Direction2;
    ObstacleCell Obstacle;  // level 2's record
  };
  // In the last case the heads enter column 40 in different halves, so they do not meet on one
  // point; the obstacle fills the whole cell and stops both.
  const Case cases[] = {
      {"both leave the field", {{79, 10, LowerHalf}}, Right, {{2, 10, LowerHalf}}, Left, ParkedObstacle},
      {"both run into themselves", ring(30), Down, ring(60), Down, ParkedObstacle},
      {"each runs onto the other's head", {{40, 12, LowerHalf}}, Right, {{41, 12, LowerHalf}}, Left, ParkedObstacle},
      {"both heads in one whole obstacle cell", {{39, 12, LowerHalf}}, Right, {{41, 12, UpperHalf}}, Left,
       {40, 12, WholeCell}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    StartTwoPlayerGame("Anna", "Bert", 1);
    SetObstacles(2, {c.Obstacle});
    DrawLevel(2);
    WormState& first = SetWorm(c.Worm1, c.Direction1, 1);
    WormState& second = SetWorm(c.Worm2, c.Direction2, 2);
    first.Lives = 3;
    second.Lives = 3;
    session.LastKey = 'x';  // a key pressed during play
    CloseBox("Anna hat ein Leben verloren. Noch 2 Leben.");
    // The tick notes the crash but still reports that the game goes on; taking the life and
    // showing the box is left to EndTwoPlayerLevel.
    ASSERT_EQ(TwoPlayerTick(program, session), GameFlow::GoOn);
    EndTwoPlayerLevel(program, session);  // another box would wait for a key the script does not give
    EXPECT_TRUE(host.ScriptDone()) << host.Dump();
    EXPECT_EQ(first.Lives, 2);
    EXPECT_EQ(second.Lives, 3);
    // Level 2 was being played, so counting down to 1 makes the next entry bring level 2 again.
    EXPECT_EQ(session.Level, 1);
  }
}

TEST_F(TwoPlayerGameTest, TheBoxesAfterAHeadOnEachWaitForASpaceOfTheirOwn) {
  StartTwoPlayerGame("Anna", "Bert", 4);
  DrawLevel(5);
  session.HeadOn = true;
  session.LastKey = ' ';  // the last key during play: the first box closes at once
  // Only the second box is scripted, since the first closes on the leftover space. If that space
  // also counted for the second box, this wait would not be met.
  CloseBox("Bert hat ein Leben verloren. Noch 4 Leben.");
  EndTwoPlayerLevel(program, session);
  EXPECT_TRUE(host.ScriptDone());
  EXPECT_EQ(session.LastKey, '1');
  // The first box passes too quickly for the script to check, so the texts are compared here
  // directly. The numbers passed are the lives left after the loss.
  EXPECT_EQ(HeadOnMessages("Anna", "Bert", 4, 4),
            (std::vector<std::string>{"Anna hat ein Leben verloren. Noch 4 Leben.",
                                      "Bert hat ein Leben verloren. Noch 4 Leben."}));
}

struct CompletedCase {
  int Level;  // worm 1 runs straight along its start row here
  std::vector<std::string> Texts;
  bool GameOver;
};

TEST_F(TwoPlayerGameTest, ACompletedLevelLeadsToTheNextOneUntilLevelSeventeenEndsTheGame) {
  const std::vector<CompletedCase> cases = {
      {1, {"Level 1 ---- LEERTASTE drücken", "Level 1 geschafft. Weiter geht's...", "Level 2 ---- LEERTASTE drücken"},
       false},
      {17, {"Level 17 ---- LEERTASTE drücken", "Alle 17 Level absolviert! SUPER!!!"}, true},
  };
  for (const CompletedCase& c : cases) {
    SCOPED_TRACE(c.Level);
    CreateScoreFiles();
    // One level lower than the case names, because the loop begins by entering the next level.
    StartTwoPlayerGame("Anna", "Bert", c.Level - 1);
    const LevelStartPoints& start = LevelStart[c.Level];
    const int step = start.Dir1 == Right ? 1 : -1;
    // The nine digits lie one after the other in front of worm 1, so that it runs over all of them.
    host.WaitForText(c.Texts[0]).Run([&] {
      // Placed while the entry box is open, before play begins. They must lie in ascending order,
      // as the worm has to take digit 1 first: running right, digit 1 is one column ahead of the
      // start and digit 9 nine columns ahead.
      for (int digit = 1; digit <= 9; ++digit) {
        session.DigitX[digit] = static_cast<uint8_t>(start.X1 + step * digit);
        session.DigitY[digit] = static_cast<uint8_t>(start.Y1);
      }
    });
    // The first text is still on the screen after the checks above, so waiting for it a second
    // time succeeds at once.
    for (size_t i = 0; i < c.Texts.size(); ++i) CloseBox(c.Texts[i]);
    // After level 1 the loop would go on playing level 2, so the script has to abandon it; after
    // level 17 the loop ends by itself.
    if (!c.GameOver) {
      Escape();
      host.WaitForText("<A> »Abbrechen   <W> »Weiter").Type("a");
    }
    TwoPlayerLevelLoop(program, session);
    EXPECT_TRUE(host.ScriptDone()) << host.Dump();
    // The digits add up to 45 and count once per level number: 45 on level 1 and 45 * 17 = 765 on
    // level 17.
    const int32_t levelScore = 45 * c.Level;  // digits 1 to 9 in a game from level 1
    if (!c.GameOver) {
      EXPECT_EQ(session.Level, c.Level + 1);
      EXPECT_EQ(program.scores.Player2Entry.Level, c.Level + 1);
      EXPECT_EQ(host.TextAt(28, 1, 5), "   45");
      EXPECT_EQ(host.TextAt(36, 1, 9), "Level   2");
      continue;
    }
    const ScoreTables tables = FileTables();
    EXPECT_EQ(tables.TeamScores[1].Name.Text(), "Anna & Bert");
    // Equal to Anna's own score, because Bert adds nothing to the sum.
    EXPECT_EQ(tables.TeamScores[1].Score, levelScore);
    EXPECT_EQ(tables.TeamScores[1].Level, 17);
    EXPECT_EQ(tables.HighScores[1].Name.Text(), "Anna");
    EXPECT_EQ(tables.HighScores[1].Score, levelScore);
    EXPECT_EQ(tables.HighScores[2].Score, 0);  // Bert scored nothing
  }
}

struct ResultCase {
  int32_t Score1, Score2;
  // One player with points is enough for a team entry, even though the other then stays out of the
  // single-player table.
  bool TeamEntry;
  std::vector<std::string> PlayersRanked;
};

TEST_F(TwoPlayerGameTest, ALostLastLifeEndsTheGameForBothAndOnlyNoPointsAtAllRankNobody) {
  // The hidden record of level 1 stands right in front of worm 2.
  SetObstacles(1, {{static_cast<int16_t>(LevelStart[1].X2 - 1), LevelStart[1].Y2, LowerHalf}});
  const std::vector<ResultCase> cases = {
      {100, 0, true, {"Anna"}},
      {0, 70, true, {"Bert"}},
      {0, 0, false, {}},
  };
  for (const ResultCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.Score1 << " and " << c.Score2 << " points");
    // Files left by the case before would hide whether a game without points creates any.
    std::filesystem::remove("records.dat");
    std::filesystem::remove("records2.dat");
    if (c.TeamEntry) CreateScoreFiles();  // as start-up leaves them; without points they are never opened
    StartTwoPlayerGame("Anna", "Bert", 0);
    program.scores.Player1Entry.Score = c.Score1;
    program.scores.Player2Entry.Score = c.Score2;
    // With a single life left, the first crash into the obstacle ends the game, while worm 1 still
    // has all five of its own.
    session.Worms[2].Lives = 1;
    CloseBox("Level 1 ---- LEERTASTE drücken");
    CloseBox("Bert hat alle Leben verloren. DAS SPIEL IST ZU ENDE.");
    TwoPlayerLevelLoop(program, session);
    EXPECT_TRUE(host.ScriptDone()) << host.Dump();
    EXPECT_EQ(session.Worms[1].Lives, 5);
    EXPECT_EQ(session.Worms[2].Lives, 0);
    if (!c.TeamEntry) {
      EXPECT_FALSE(ScoreFilesExist());
      continue;
    }
    const ScoreTables tables = FileTables();
    EXPECT_EQ(tables.TeamScores[1].Name.Text(), "Anna & Bert");
    // Worm 2's crash cost its player 8 % before the results were counted.
    EXPECT_EQ(tables.TeamScores[1].Score, c.Score1 + ScoreAfterLostLife(c.Score2));
    // The level that was being played is recorded, not the lower number kept for a replay.
    EXPECT_EQ(tables.TeamScores[1].Level, 1);
    // Collects just the places with points, so blank places do not count and a player without
    // points would show up as an extra name.
    std::vector<std::string> ranked;
    for (int place = 1; place <= TablePlaces; ++place)
      if (tables.HighScores[place].Score > 0) ranked.push_back(tables.HighScores[place].Name.Text());
    EXPECT_EQ(ranked, c.PlayersRanked);
  }
}

}  // namespace
}  // namespace zz::test
