// The password screen: its looks, what an entry matches, the buttons, and the keys without a mouse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/level_passwords.h"
#include "game/level_set.h"
#include "menus/password_entry.h"
#include "platform/cp437.h"
#include "platform/keys.h"
#include "support/named_case.h"
#include "support/program_fixture.h"

namespace zz::test {
namespace {

constexpr int EntryX = 200, MenuX = 400, ButtonY = 165;  // the middle of each button's click area

// The table's number in decimal, as a player would type it. Index 1 belongs to level 10, index 5
// to level 50 and index 9 to level 90. Reading the table keeps the passwords themselves out of the
// tests.
std::string Password(int index) { return std::to_string(LevelPasswords[index]); }

// Writes a number with a leading $ and capital hex digits, so 255 becomes "$FF". The longest
// result is the sign, eight digits and the closing zero, ten bytes, which fits the buffer.
std::string Hex(int32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "$%X", static_cast<unsigned>(value));
  return text;
}

// Takes the fixture as a parameter so the same helpers serve runs with and without a mouse.
// Members of the base need this-> because the base depends on the template argument.
template <typename Base>
class PasswordTestOn : public Base {
 protected:
  // Everything still unread in the key buffer and the script, as characters.
  std::string KeysLeft() {
    // Reading takes the keys out, so a second call returns an empty string. Call it after the
    // screen has ended, or it takes keys the screen was meant to get.
    std::string left;
    while (this->program.console.KeyPressed()) left += static_cast<char>(this->program.console.ReadKey());
    return left;
  }
  // Queues the key in the script; nothing reads it until a screen or prompt runs.
  void Enter() { this->host.Key(13, Scan::Enter); }
  void Escape() { this->host.Key(27, Scan::Escape); }
};

using PasswordTest = PasswordTestOn<ProgramTest>;
using NoMousePasswordTest = PasswordTestOn<NoMouseProgramTest>;

TEST_F(PasswordTest, TheWaitingLook) {
  // The pointer is checked by a script step while the screen is waiting, because it is hidden
  // again by the time PasswordEntryScreen returns. The click on HAUPTMENÜ then ends the screen.
  host.Run([&] { EXPECT_TRUE(machine.Mouse().PointerVisible()); }).Mouse(1, MenuX, ButtonY);
  PasswordEntryScreen(program);
  // Each row is given as its column and text pairs, with columns counted from 1. Column 1 and
  // column 80 carry the outer frame, so a box drawn too wide or shifted shows up in the
  // comparison.
  const std::pair<int, std::vector<std::pair<int, std::string_view>>> rows[] = {
      {5, {{1, "│"}, {25, "┌──────────────────────────────┐"}, {80, "│"}}},
      {6, {{1, "│"}, {25, "│"}, {33, "PASSWORT-EINGABE"}, {56, "│"}, {80, "│"}}},
      {7, {{1, "│"}, {25, "└──────────────────────────────┘"}, {80, "│"}}},
      {8, {{1, "│"}, {80, "│"}}},
      {10, {{1, "│"}, {20, "┌───────────────────────────────────────┐"}, {80, "│"}}},
      {11, {{1, "│"}, {20, "│"}, {24, "BITTE GEBEN SIE IHR PASSWORT EIN!"}, {60, "│"}, {80, "│"}}},
      {12, {{1, "│"}, {20, "└───────────────────────────────────────┘"}, {80, "│"}}},
      {15, {{1, "│"}, {30, "┌───────────────────┐"}, {80, "│"}}},
      {16, {{1, "│"}, {30, "│"}, {33, ">>"}, {50, "│"}, {80, "│"}}},
      {17, {{1, "│"}, {30, "└───────────────────┘"}, {80, "│"}}},
      {21, {{1, "│"}, {20, "┌──────────────┐"}, {44, "┌───────────────┐"}, {80, "│"}}},
      {22, {{1, "│"}, {20, "│"}, {24, "EINGEBEN"}, {35, "│"}, {44, "│"}, {48, "HAUPTMENÜ"}, {60, "│"}, {80, "│"}}},
      {23, {{1, "│"}, {20, "└──────────────┘"}, {44, "└───────────────┘"}, {80, "│"}}},
      {24, {{1, "│"}, {24, "<ENTER>"}, {50, "<ESC>"}, {80, "│"}}},
      {25, {{1, "└──────────────────────────────────────────────────────────────────────────────┘"}}},
  };
  for (const auto& [row, texts] : rows) {
    EXPECT_EQ(RowText(host, row), ExpectedRow(texts)) << "row " << row;
  }
  // Cells are column first, then row. In the waiting look the heading and prompt are bright white,
  // 0x0F, and the buttons bright green, 0x0A.
  const std::pair<std::pair<int, int>, uint8_t> colours[] = {
      {{1, 1}, 0x0F},   {{25, 5}, 0x0F},  {{33, 6}, 0x0F},  {{20, 10}, 0x0F}, {{24, 11}, 0x0F}, {{56, 11}, 0x0F},
      {{30, 15}, 0x0F}, {{33, 16}, 0x0F}, {{20, 21}, 0x0A}, {{24, 22}, 0x0A}, {{44, 21}, 0x0A}, {{56, 22}, 0x0A},
      {{60, 23}, 0x0A}};
  for (const auto& [cell, attribute] : colours)
    EXPECT_EQ(host.AttrAt(cell.first, cell.second), attribute) << cell.first << "," << cell.second;
  EXPECT_FALSE(machine.Cursor().Visible());
  EXPECT_FALSE(machine.Mouse().PointerVisible());
  EXPECT_EQ(program.StartLevel, 1);
}

// The typing look swaps the colours: the prompt and its field turn yellow, 0x0E, and the buttons
// turn white. The checks run as a script step, once the typed text has appeared, since this look
// is gone when the entry ends.
TEST_F(PasswordTest, TheTypingLookAndBackToWaiting) {
  host.Mouse(1, EntryX, ButtonY)
      .Type("4711")
      .WaitForText("4711")
      .Run([&] {
        for (auto [column, row] : {std::pair{20, 10}, {24, 11}, {60, 12}, {30, 15}, {33, 16}, {50, 17}})
          EXPECT_EQ(host.AttrAt(column, row), 0x0E) << column << "," << row;
        for (auto [column, row] : {std::pair{20, 21}, {24, 22}, {44, 21}, {48, 22}})
          EXPECT_EQ(host.AttrAt(column, row), 0x0F) << column << "," << row;
        // The field is 11 cells wide, columns 37 to 47: four typed characters and seven blanks.
        // The cursor stands behind the last one, at 37 + 4 = 41.
        EXPECT_EQ(host.TextAt(37, 16, 11), "4711       ");
        EXPECT_EQ(host.AttrAt(37, 16), 0x0D);
        EXPECT_TRUE(machine.Cursor().Visible());
        EXPECT_EQ(machine.Cursor().Column, 41);
        EXPECT_EQ(machine.Cursor().Row, 16);
        EXPECT_FALSE(machine.Mouse().PointerVisible());
      })
      .Mouse(0, 0, 0);
  // The button was released in the step before. Were it still held on EINGEBEN, the end of this
  // entry would open the next one and the waiting look would not come back.
  Enter();
  host.Mouse(1, MenuX, ButtonY);
  PasswordEntryScreen(program);
  EXPECT_EQ(host.TextAt(37, 16, 11), std::string(11, ' '));  // ending the line scrolled the field blank
  EXPECT_EQ(host.AttrAt(24, 11), 0x0F);
  EXPECT_EQ(host.AttrAt(30, 15), 0x0F);
  EXPECT_EQ(host.AttrAt(24, 22), 0x0A);
  EXPECT_FALSE(machine.Cursor().Visible());
}

// Sixteen characters go into a field of 11 cells: a to k fill columns 37 to 47, then the field
// scrolls and l to p stand at its left edge. The check covers all 21 cells from column 30 to 50,
// so text spilling over the prompt mark or the frame would fail it.
TEST_F(PasswordTest, ALongLineScrollsInTheFieldAndTheFieldStaysInItsBox) {
  host.Mouse(1, EntryX, ButtonY).Type("abcdefghijklmnop").WaitForText("lmnop").Run([&] {
    EXPECT_EQ(host.TextAt(30, 16, 21), "│  >>  lmnop        │");
  });
  host.Mouse(0, 0, 0);
  Enter();
  host.Mouse(1, MenuX, ButtonY);
  PasswordEntryScreen(program);
}

struct EntryCase {
  const char* Name;
  // A function, so the keys are put together when the test calls it and not when the table of
  // cases is built.
  std::function<std::vector<Keystroke>()> Keys;  // Enter follows
  bool Matched;
  // Where the search ended: 0 if the text was no valid number, so that nothing was compared; 9 if
  // it was a number but none of the entries matched; otherwise the index of the matching password.
  int32_t MatchIndex;
};

// One keystroke per character, without Enter. The cast to a byte comes first so that a character
// above 127 does not turn negative.
std::vector<Keystroke> Typed(const std::string& text) {
  std::vector<Keystroke> keys;
  for (char c : text) keys.push_back({static_cast<uint8_t>(c), ScanCodeOf(static_cast<uint8_t>(c))});
  return keys;
}
// Joins key sequences in the order they are pressed. The left side is a copy, so shared constants
// such as Esc stay unchanged.
std::vector<Keystroke> operator+(std::vector<Keystroke> a, const std::vector<Keystroke>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
const std::vector<Keystroke> Backspace = {{8, Scan::Backspace}};
const std::vector<Keystroke> Esc = {{27, Scan::Escape}};

void PrintTo(const EntryCase& c, std::ostream* out) { *out << c.Name; }

class PasswordMatchTest : public PasswordTest, public ::testing::WithParamInterface<EntryCase> {};

// One entry read by the prompt's entry look: what it matched, and where the search stopped.
TEST_P(PasswordMatchTest, FirstTenCharactersAsANumberAgainstTheTable) {
  const EntryCase& c = GetParam();
  // The prompt is called directly, without the screen around it, so the keys go straight into the
  // entry and no click or Enter is needed to open it.
  for (Keystroke key : c.Keys()) host.Key(key.Ascii, key.Scan);
  Enter();
  PasswordEntryState state;
  PasswordPrompt(program, state, PromptLook::Entry);
  EXPECT_EQ(state.Matched, c.Matched);
  EXPECT_EQ(state.MatchIndex, c.MatchIndex);
  // The window is the whole screen again and the text cursor hidden.
  program.console.GotoXY(70, 20);
  // Column 70 lies far outside the 11 cells of the entry field, so it can be reached only if the
  // window has been set back to the full screen.
  EXPECT_EQ(program.console.WhereX(), 70);
  EXPECT_FALSE(machine.Cursor().Visible());
}

// Only ten characters count, and the passwords have nine digits. One leading blank still fits; two
// push the last digit out, leaving a valid number that matches nothing, so the index is 9. A blank
// or letter as the tenth character spoils the number and gives 0. In "0", password, "7" the 7 is
// the eleventh character and drops out. An arrow key adds a letter to the line, which makes it no
// number.
INSTANTIATE_TEST_SUITE_P(
    Cases, PasswordMatchTest,
    ::testing::Values(
        EntryCase{"Level10", [] { return Typed(Password(1)); }, true, 1},
        EntryCase{"Level50", [] { return Typed(Password(5)); }, true, 5},
        EntryCase{"Level90", [] { return Typed(Password(9)); }, true, 9},
        EntryCase{"OneLeadingBlank", [] { return Typed(" " + Password(1)); }, true, 1},
        EntryCase{"TwoLeadingBlanksPushTheLastDigitOut", [] { return Typed("  " + Password(1)); }, false, 9},
        EntryCase{"TrailingBlankFails", [] { return Typed(Password(1) + " "); }, false, 0},
        EntryCase{"FurtherCharacterFails", [] { return Typed(Password(1) + "x"); }, false, 0},
        EntryCase{"ElevenDigitsAreCutToTen", [] { return Typed("0" + Password(1) + "7"); }, true, 1},
        EntryCase{"WhatFollowsTheTenthIsIgnored", [] { return Typed(" " + Password(2) + "zz"); }, true, 2},
        EntryCase{"PlusSign", [] { return Typed("+" + Password(3)); }, true, 3},
        EntryCase{"Hexadecimal", [] { return Typed(Hex(LevelPasswords[1])); }, true, 1},
        EntryCase{"NegativeMatchesNothing", [] { return Typed("-" + Password(1)); }, false, 9},
        EntryCase{"Above2To31Minus1Fails", [] { return Typed("2147483648"); }, false, 0},
        EntryCase{"LargestNumberMatchesNothing", [] { return Typed("2147483647"); }, false, 9},
        EntryCase{"EmptyLine", [] { return std::vector<Keystroke>{}; }, false, 0},
        EntryCase{"LoneSign", [] { return Typed("-"); }, false, 0},
        EntryCase{"Letters", [] { return Typed("abc"); }, false, 0},
        EntryCase{"BackspaceCorrects", [] { return Typed("9") + Backspace + Typed(Password(1)); }, true, 1},
        EntryCase{"EscapeStartsAgain", [] { return Typed("12345") + Esc + Typed(Password(4)); }, true, 4},
        EntryCase{"ArrowKeysTypeLetters",
                  [] { return Typed(Password(1).substr(0, 8)) + std::vector<Keystroke>{{0, Scan::Up}}; }, false,
                  0}),
    CaseName<EntryCase>);

// The left button held on EINGEBEN opens a new entry as soon as one ends, so the keys after a
// failed entry are read by the next one, and the keys after an accepted one stay unread.
TEST_F(PasswordTest, AFailedEntryWaitsForTheNextAndEntriesTwoToNineEndTheScreenWithoutAGame) {
  // One entry for each way to fail: empty, not a number, last digit cut off, spoilt by a trailing
  // blank, negative, and too large for 32 bits.
  const std::vector<std::string> failing = {"", "abc", "  " + Password(1), Password(1) + " ", "-" + Password(1),
                                            "2147483648"};
  // Index 1 is left out because its password starts a game; the next test covers it.
  for (int index = 2; index <= 9; ++index) {
    host.Mouse(1, EntryX, ButtonY);
    for (const std::string& entry : failing) {
      host.Type(entry);
      Enter();
    }
    host.Type(Password(index));
    Enter();
    // One key too many on purpose. If the screen opened another entry after the accepted password,
    // that entry would swallow it.
    host.Type("1");
    PasswordEntryScreen(program);
    // The check also empties the key buffer, so the next pass of the loop starts without
    // leftovers.
    EXPECT_EQ(KeysLeft(), "1") << "password " << index;
    EXPECT_EQ(program.StartLevel, 1);
  }
}

TEST_F(PasswordTest, ThePasswordOfLevel10StartsTheGameRightAfterEnterAndStartLevelIsThenBackAt1) {
  // A real game is started here, so the level files have to be in place first and then be loaded
  // from there.
  CopyLevelFiles();
  LoadLevels(program.levels);
  // The leading blank makes exactly ten characters, the longest entry that still counts in full.
  // The button is released only after the password has appeared, and before Enter ends the entry.
  host.Mouse(1, EntryX, ButtonY).Type(" " + Password(1)).WaitForText(Password(1)).Mouse(0, 0, 0);
  Enter();
  // The start level is 10 only while the game is being set up and played, so it is checked from
  // inside the script. The steps after it answer the settings, start the level and break the game
  // off again, which brings PasswordEntryScreen to its end.
  host.WaitForText("SPIEL-EINSTELLUNGEN")
      .Run([&] { EXPECT_EQ(program.StartLevel, 10); })
      .Type("1\rAnna\r50\r\r")
      .WaitForText("Level 10 ---- LEERTASTE")
      .Run([&] { EXPECT_EQ(program.scores.Player1Entry.Level, 10); })
      .Key(' ', Scan::Space)
      .Key(27, Scan::Escape)
      .WaitForText("Abbrechen")
      .Type("a");
  PasswordEntryScreen(program);
  // A finished script shows that the settings, the level and the question about breaking off all
  // appeared, since the script waits for a text from each.
  EXPECT_TRUE(host.ScriptDone());
  EXPECT_EQ(program.StartLevel, 1);
}

enum class Outcome { OpensEntry, Leaves, Nothing };

struct ClickCase {
  const char* Name;
  uint16_t Buttons;
  int X, Y;
  // Decides how the test ends: OpensEntry needs a password to finish, Leaves returns on the press
  // itself, and Nothing ends only when the script runs out.
  Outcome Result;
};

void PrintTo(const ClickCase& c, std::ostream* out) { *out << c.Name; }

class PasswordClickTest : public PasswordTest, public ::testing::WithParamInterface<ClickCase> {};

// A click on EINGEBEN opens an entry, which takes an accepted password and ends the screen; HAUPTMENÜ
// leaves at once, and a click that counts for neither button leaves the screen waiting.
TEST_P(PasswordClickTest, OnlyALeftClickInsideAButtonCounts) {
  const ClickCase& c = GetParam();
  // The press is held for 50 ms so the polling screen can notice it, then released at the same
  // spot.
  host.Mouse(c.Buttons, c.X, c.Y).WaitMs(50).Mouse(0, c.X, c.Y);
  if (c.Result == Outcome::OpensEntry) {
    // Password 2 is accepted but starts no game, so the screen simply ends.
    host.WaitForText("BITTE GEBEN").Type(Password(2));
    Enter();
  }
  if (c.Result == Outcome::Nothing) {
    EXPECT_THROW(PasswordEntryScreen(program), ScriptEnded);
    return;
  }
  PasswordEntryScreen(program);
  // HAUPTMENÜ acts on the press, so the wait and the release are still in the script when the
  // screen returns. An entry runs through all the steps up to its Enter.
  EXPECT_EQ(host.ScriptDone(), c.Result == Outcome::OpensEntry);
  EXPECT_EQ(program.StartLevel, 1);
}

// EINGEBEN takes x 146 to 269 and HAUPTMENÜ x 351 to 469, both y 161 to 169; the points one step
// outside do nothing. Here the right button has no effect, even on HAUPTMENÜ, and neither do both
// buttons together.
INSTANTIATE_TEST_SUITE_P(
    Cases, PasswordClickTest,
    ::testing::Values(ClickCase{"Entry", 1, EntryX, ButtonY, Outcome::OpensEntry},
                      ClickCase{"EntryTopLeft", 1, 146, 161, Outcome::OpensEntry},
                      ClickCase{"EntryBottomRight", 1, 269, 169, Outcome::OpensEntry},
                      ClickCase{"LeftOfEntry", 1, 145, ButtonY, Outcome::Nothing},
                      ClickCase{"RightOfEntry", 1, 270, ButtonY, Outcome::Nothing},
                      ClickCase{"AboveEntry", 1, EntryX, 160, Outcome::Nothing},
                      ClickCase{"BelowEntry", 1, EntryX, 170, Outcome::Nothing},
                      ClickCase{"Menu", 1, MenuX, ButtonY, Outcome::Leaves},
                      ClickCase{"MenuTopLeft", 1, 351, 161, Outcome::Leaves},
                      ClickCase{"MenuBottomRight", 1, 469, 169, Outcome::Leaves},
                      ClickCase{"LeftOfMenu", 1, 350, ButtonY, Outcome::Nothing},
                      ClickCase{"RightOfMenu", 1, 470, ButtonY, Outcome::Nothing},
                      ClickCase{"BothButtonsOnEntry", 3, EntryX, ButtonY, Outcome::Nothing},
                      ClickCase{"BothButtonsOnMenu", 3, MenuX, ButtonY, Outcome::Nothing},
                      ClickCase{"RightButtonOnMenu", 2, MenuX, ButtonY, Outcome::Nothing},
                      ClickCase{"Elsewhere", 1, 320, 100, Outcome::Nothing}),
    CaseName<ClickCase>);

// With or without a mouse driver (a terminal cannot tell whether a mouse is there): Enter opens an
// entry as EINGEBEN would, Esc leaves as HAUPTMENÜ would, and other keys are passed over while the
// screen waits.
struct KeyboardCase {
  const char* Name;
  // The complete sequence, with each Enter written out; unlike in EntryCase, none is added.
  std::function<std::vector<Keystroke>()> Keys;
  bool Leaves;  // false: still waiting when the keys run out
};

void PrintTo(const KeyboardCase& c, std::ostream* out) { *out << c.Name; }

template <typename Base>
class PasswordKeyTestOn : public PasswordTestOn<Base>, public ::testing::WithParamInterface<KeyboardCase> {
 protected:
  // Shared by both suites, so a case must come out the same with and without a mouse driver. The
  // order of the checks matters little, but the keys must be queued before the screen opens.
  void Run() {
    for (Keystroke key : this->GetParam().Keys()) this->host.Key(key.Ascii, key.Scan);
    if (!this->GetParam().Leaves) {
      EXPECT_THROW(PasswordEntryScreen(this->program), ScriptEnded);
      return;
    }
    PasswordEntryScreen(this->program);
    EXPECT_TRUE(this->host.ScriptDone());
    // Nothing may be left over: each key was either passed over by the waiting screen or taken by
    // an entry.
    EXPECT_EQ(this->KeysLeft(), "");
    EXPECT_EQ(this->program.StartLevel, 1);
  }
};
using NoMousePasswordKeyTest = PasswordKeyTestOn<NoMouseProgramTest>;
using MousePasswordKeyTest = PasswordKeyTestOn<ProgramTest>;

// A sequence of one key, so that it can be joined to others with +.
const std::vector<Keystroke> EnterKey = {{13, Scan::Enter}};

TEST_P(NoMousePasswordKeyTest, EnterOpensAnEntryAndEscLeaves) { Run(); }
TEST_P(MousePasswordKeyTest, EnterOpensAnEntryAndEscLeaves) { Run(); }

// Passwords 2 and 3 end the screen without a game. In KeysBeforeEnterArePassedOver the 12 must
// vanish: carried into the entry it would make eleven characters and the password would fail. In
// EscInsideAnEntryClearsItOnly, Esc drops the 99 and the entry goes on with password 3. After the
// failed 42 the screen waits again until the script ends.
const KeyboardCase KeyboardCases[] = {
    KeyboardCase{"EscLeaves", [] { return Esc; }, true},
    KeyboardCase{"EnterThenAPassword", [] { return EnterKey + Typed(Password(2)) + EnterKey; }, true},
    KeyboardCase{"AFailedEntryThenEsc", [] { return EnterKey + Typed("abc") + EnterKey + Esc; }, true},
    KeyboardCase{"EscInsideAnEntryClearsItOnly",
                 [] { return EnterKey + Typed("99") + Esc + Typed(Password(3)) + EnterKey; }, true},
    KeyboardCase{"KeysBeforeEnterArePassedOver",
                 [] { return Typed("12") + EnterKey + Typed(Password(2)) + EnterKey; }, true},
    KeyboardCase{"OtherKeysDoNotLeave", [] { return Typed("x ") + std::vector<Keystroke>{{0, Scan::Down}}; },
                 false},
    KeyboardCase{"AFailedEntryKeepsWaiting", [] { return EnterKey + Typed("42") + EnterKey; }, false}};

INSTANTIATE_TEST_SUITE_P(Cases, NoMousePasswordKeyTest, ::testing::ValuesIn(KeyboardCases), CaseName<KeyboardCase>);
// The same table as above, so a case added to it covers both fixtures.
INSTANTIATE_TEST_SUITE_P(Cases, MousePasswordKeyTest, ::testing::ValuesIn(KeyboardCases), CaseName<KeyboardCase>);

TEST_F(NoMousePasswordTest, TheKeysAreNamedUnderTheButtonsTheyStandFor) {
  // Queued before the screen opens, so the screen is drawn once and then left from its waiting
  // look.
  Escape();
  PasswordEntryScreen(program);
  EXPECT_EQ(RowText(host, 24), ExpectedRow({{1, "│"}, {24, "<ENTER>"}, {50, "<ESC>"}, {80, "│"}}));
  EXPECT_EQ(host.AttrAt(24, 24), 0x07);
  // <ESC> starts at column 50 and is five characters long, so 54 is its last cell; 24 above is the
  // first cell of <ENTER>. Both are light grey, 0x07, duller than the buttons over them.
  EXPECT_EQ(host.AttrAt(54, 24), 0x07);
}

TEST_F(NoMousePasswordTest, TheEntryLooksAsWithAMouse) {
  Enter();
  // The look is checked from the script, while the entry is open. 4711 matches no password, so the
  // next Enter leads back to the waiting screen and Esc can leave it.
  host.Type("4711").WaitForText("4711").Run([&] {
    EXPECT_EQ(host.AttrAt(24, 11), 0x0E);
    EXPECT_EQ(host.AttrAt(24, 22), 0x0F);
    EXPECT_TRUE(machine.Cursor().Visible());
  });
  Enter();
  Escape();
  PasswordEntryScreen(program);
  // The waiting colours are back, white for the prompt and green for the buttons, just as after an
  // entry opened with the mouse.
  EXPECT_EQ(host.AttrAt(24, 11), 0x0F);
  EXPECT_EQ(host.AttrAt(24, 22), 0x0A);
}

}  // namespace
}  // namespace zz::test
