// The settings screen before a game: what it shows, which entries it takes, and what it leaves set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/settings_screen.h"
#include "platform/cp437.h"
#include "platform/keys.h"
#include "support/game_fixture.h"

namespace zz::test {
namespace {

// Scripted keystrokes are fed to GameSettingsScreen, and the tests then compare the emulated
// screen and the values left in the session and the program. The keys have to be queued before the
// call, because the screen returns only when the prompts have been answered. Run does this for the
// usual case, while tests about the start prompt itself queue their keys and call the screen
// directly. A refused entry is shown by the order of the keys: a valid entry follows it, and the
// whole script must still come out used up.
class SettingsScreenTest : public GameTest {
 protected:
  void TypeLines(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) TypeLine(line);
  }
  // Types each entry followed by Enter, then the Enter that starts the game.
  void Run(const std::vector<std::string>& entries) {
    TypeLines(entries);
    host.Key(13, Scan::Enter);
    GameSettingsScreen(program, session);
    // Keys left in the script mean that the screen returned before it had asked for everything, so
    // the dump of the screen goes into the message.
    EXPECT_TRUE(host.ScriptDone()) << host.Dump();
  }
  // Input fields begin at column 42 in both layouts. Only the row depends on the player count: the
  // speed stands in row 14 for one player and in row 16 for two.
  std::string Field(int row, int length = 16) const { return host.TextAt(42, row, length); }
};

// Positions count from 1, so {1, 1} and {80, 25} are opposite corners of the screen. Text is UTF-8
// as written in the source.
struct Expected {
  int Column, Row;
  std::string Text;
  int Colour;  // on black; -1 when only the text counts
};

void ExpectScreen(const HeadlessHost& host, const std::vector<Expected>& cells) {
  for (const Expected& e : cells) {
    // The width is counted in CP437 characters, since one cell holds one of them: "┌" takes three
    // bytes in UTF-8 but a single cell.
    EXPECT_EQ(host.TextAt(e.Column, e.Row, static_cast<int>(Cp437FromUtf8(e.Text).size())), e.Text)
        << "at " << e.Column << "," << e.Row << "\n" << host.Dump();
    if (e.Colour >= 0) {
      EXPECT_EQ(host.AttrAt(e.Column, e.Row), e.Colour) << "at " << e.Column << "," << e.Row;
    }
  }
}

// With one name the upper box closes in row 11 and the speed box opens in row 13. The blank after
// each value is part of the expected text, so nothing may follow the value directly.
TEST_F(SettingsScreenTest, OnePlayerLayout) {
  Run({"1", "Hans", "50"});
  ExpectScreen(host, {
                         {1, 1, "┌", 15}, {80, 25, "┘", 15}, {28, 3, "┌", 15}, {52, 5, "┘", 15},
                         {31, 4, "SPIEL-EINSTELLUNGEN", 10},
                         {20, 7, "┌", 15}, {22, 8, "SPIELERZAHL (1-2) : ", 12}, {42, 8, "1 ", 15},
                         {20, 9, "├", 15}, {60, 9, "┤", 15}, {22, 10, "NAME [15 Zeichen] : ", 12},
                         {42, 10, "Hans            ", 15}, {20, 11, "└", 15}, {60, 11, "┘", 15},
                         {20, 12, " ", -1},
                         {20, 13, "┌", 15}, {22, 14, "GESCHWINDIGKEIT   : ", 12}, {42, 14, "50 ", 15},
                         {20, 15, "├", 15}, {60, 15, "┤", 15}, {24, 16, "1»PHOTON  50»DIESEL  100»SCHNECKE", 15},
                         {20, 17, "└", 15}, {60, 17, "┘", 15},
                         {18, 20, "┌", 13}, {62, 22, "┘", 13}, {20, 21, "*****   MIT <ENTER> GEHT'S LOS!!!   *****", 13},
                     });
  EXPECT_FALSE(machine.Cursor().Visible());
}

// The second name adds two rows to the upper box and pushes the speed box down by two, from row 14
// to row 16 for the entry. The start prompt stays in row 21.
TEST_F(SettingsScreenTest, TwoPlayerLayout) {
  Run({"2", "Hans", "Grete", "50"});
  ExpectScreen(host, {
                         {22, 10, "SPIELER 1 [15 Z.] : ", 12}, {42, 10, "Hans ", 15},
                         {20, 11, "├", 15}, {60, 11, "┤", 15}, {22, 12, "SPIELER 2 [15 Z.] : ", 12},
                         {42, 12, "Grete ", 15}, {20, 13, "└", 15},
                         {20, 15, "┌", 15}, {22, 16, "GESCHWINDIGKEIT   : ", 12}, {42, 16, "50 ", 15},
                         {20, 17, "├", 15}, {60, 17, "┤", 15}, {24, 18, "1»PHOTON  50»DIESEL  100»SCHNECKE", 15},
                         {20, 19, "└", 15},
                         {20, 21, "*****   MIT <ENTER> GEHT'S LOS!!!   *****", 13},
                     });
}

TEST_F(SettingsScreenTest, InvalidPlayerCountsAreAskedForAgain) {
  // 257 is 256 + 1 and would pass as 1 if it were cut down to a byte. "1 " is refused because a
  // blank after the count is not trimmed, unlike one after a speed.
  for (const char* refused : {"0", "3", "", "1 ", "x1", "257", "-2", "$"}) {
    SCOPED_TRACE(std::string("\"") + refused + "\"");
    // Had the entry been taken, "2" would have become a name.
    Run({refused, "2", "A", "B", "50"});
    EXPECT_EQ(session.PlayerCount, 2);
    EXPECT_EQ(program.scores.Player1Entry.Name.Text(), "A");
    EXPECT_EQ(Field(8, 2), "2 ");
  }
}

TEST_F(SettingsScreenTest, PlayerCountsAreConvertedAsNumbers) {
  for (const char* accepted : {" 2", "+2", "02", "$2"}) {
    SCOPED_TRACE(std::string("\"") + accepted + "\"");
    Run({accepted, "A", "B", "50"});
    EXPECT_EQ(session.PlayerCount, 2);
    // The field shows the converted number and not the typed text: "$2", "02" and "+2" all end up
    // as "2 ".
    EXPECT_EQ(Field(8, 2), "2 ");
  }
}

TEST_F(SettingsScreenTest, SpeedsOutsideOneToHundredAreAskedForAgain) {
  // 0 and 101 lie just outside the range. 65537 is 65536 + 1 and would pass as 1 if it were cut
  // down to 16 bits, and the three blanks are trimmed to an empty entry.
  for (const char* refused : {"0", "101", "-5", "", "5x", "65537", "   "}) {
    SCOPED_TRACE(std::string("\"") + refused + "\"");
    Run({"1", "A", refused, "77"});
    EXPECT_EQ(program.Speed, 77);
    EXPECT_EQ(program.scores.Player1Entry.Speed, 77);
    EXPECT_EQ(Field(14, 3), "77 ");
  }
}

TEST_F(SettingsScreenTest, SpeedsAreTrimmedBeforeTheyAreConverted) {
  struct Case {
    const char* Entry;
    int Speed;
    const char* Shown;
  };
  // A dollar sign marks a hexadecimal number, so "$64" is 6 * 16 + 4 = 100, the highest speed
  // taken. " 50 " is valid here only because both blanks go before the conversion.
  for (const Case& c : {Case{" 50 ", 50, "50  "}, Case{"1", 1, "1   "}, Case{"100", 100, "100 "}, Case{"$64", 100, "100 "}}) {
    SCOPED_TRACE(c.Entry);
    Run({"2", "A", "B", c.Entry});
    EXPECT_EQ(program.Speed, c.Speed);
    EXPECT_EQ(program.scores.Player1Entry.Speed, c.Speed);
    EXPECT_EQ(program.scores.Player2Entry.Speed, c.Speed);
    EXPECT_EQ(Field(16, 4), c.Shown);
  }
}

TEST_F(SettingsScreenTest, NamesKeepFifteenCharactersWithoutOuterBlanks) {
  struct Case {
    const char* Typed;
    const char* Stored;
  };
  const std::vector<Case> cases = {
      {"     Rote Katze Eins", "Rote Katze"}, {"     ", ""}, {"", ""}, {"  Max  ", "Max"},
      {"ABCDEFGHIJKLMNOPQRS", "ABCDEFGHIJKLMNO"}, {"Hänsel & Grätel", "Hänsel & Grätel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.Typed + "\"");
    Run({"1", c.Typed, "50"});
    // Names are kept in CP437, so the UTF-8 literal is converted first. "Hänsel & Grätel" fits
    // exactly, with fifteen characters there but seventeen bytes in UTF-8.
    EXPECT_EQ(program.scores.Player1Entry.Name.Text(), Cp437FromUtf8(c.Stored));
    std::string shown = c.Stored;
    shown.resize(Cp437FromUtf8(c.Stored).size() + 1, ' ');
    EXPECT_EQ(Field(10, static_cast<int>(Cp437FromUtf8(shown).size())), shown);
  }
}

TEST_F(SettingsScreenTest, OnlyEnterLeavesTheStartPrompt) {
  TypeLines({"1", "Hans", "50"});
  // The letter, the arrow and the space must be read and ignored. LastKey then holds 13, the key
  // that ended the prompt.
  host.Type("x").Extended(Scan::Up).Key(' ', Scan::Space).Key(13, Scan::Enter);
  GameSettingsScreen(program, session);
  EXPECT_TRUE(host.ScriptDone());
  EXPECT_EQ(session.LastKey, 13);
}

TEST_F(SettingsScreenTest, AnEnterTypedAheadStartsTheGameAtOnce) {
  // The empty fourth line is nothing but an Enter, and the start prompt has to accept it without a
  // further key.
  TypeLines({"1", "Hans", "50", ""});
  GameSettingsScreen(program, session);
  EXPECT_TRUE(host.ScriptDone());
}

TEST_F(SettingsScreenTest, OnePlayerGameLeavesTheSecondPlayersEntryAlone) {
  HighScoreEntry& second = program.scores.Player2Entry;
  second.Name.Assign("Alt");
  second.Score = 77;
  second.Level = 3;
  second.Speed = 9;
  // One life differs from the five a new game gives, so a screen that also set up the second worm
  // would be noticed.
  session.Worms[2].Lives = 1;
  session.Level = 8;
  Run({"1", "Hans", "30"});
  EXPECT_EQ(session.PlayerCount, 1);
  EXPECT_EQ(session.Level, 0);
  EXPECT_EQ(session.Worms[1].Lives, 5);
  EXPECT_EQ(session.LastKey, 13);
  const HighScoreEntry& first = program.scores.Player1Entry;
  EXPECT_EQ(first.Name.Text(), "Hans");
  EXPECT_EQ(first.Score, 0);
  EXPECT_EQ(first.Level, 0);
  EXPECT_EQ(first.Speed, 30);
  EXPECT_EQ(program.Speed, 30);
  EXPECT_EQ(second.Name.Text(), "Alt");
  EXPECT_EQ(second.Score, 77);
  EXPECT_EQ(second.Level, 3);
  EXPECT_EQ(second.Speed, 9);
  EXPECT_EQ(session.Worms[2].Lives, 1);
}

TEST_F(SettingsScreenTest, AGameFromThePasswordStartsBeforeLevelTen) {
  program.StartLevel = 10;
  program.scores.Player1Entry.Score = 500;
  program.scores.Player2Entry.Score = 600;
  Run({"2", "Hans", "Grete", "40"});
  // The session's level is one below StartLevel, here 10 - 1 = 9, and both score entries receive
  // the same 9.
  EXPECT_EQ(session.Level, 9);
  for (const HighScoreEntry* entry : {&program.scores.Player1Entry, &program.scores.Player2Entry}) {
    EXPECT_EQ(entry->Level, 9);
    EXPECT_EQ(entry->Score, 0);
    EXPECT_EQ(entry->Speed, 40);
  }
  EXPECT_EQ(program.scores.Player2Entry.Name.Text(), "Grete");
  EXPECT_EQ(session.Worms[1].Lives, 5);
  EXPECT_EQ(session.Worms[2].Lives, 5);
}

TEST(TrimBlanksTest, RemovesOnlyOuterSpaces) {
  EXPECT_EQ(TrimBlanks(""), "");
  EXPECT_EQ(TrimBlanks("    "), "");
  EXPECT_EQ(TrimBlanks(" a "), "a");
  EXPECT_EQ(TrimBlanks("  a  b  "), "a  b");
  // Only spaces count as blanks: the last one goes, and the tab before it stays.
  EXPECT_EQ(TrimBlanks("\ta\t "), "\ta\t");
}

}  // namespace
}  // namespace zz::test
