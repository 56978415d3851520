// The console library: colours, windows, wrapping, numbers, line input and number conversion.
#include <gtest/gtest.h>

#include <cctype>

#include "platform/cp437.h"
#include "platform/keys.h"
#include "support/named_case.h"
#include "support/program_fixture.h"

namespace zz::test {
namespace {

class ConsoleTest : public ProgramTest {
 protected:
  // A short name for the program's own console, so the tests write to the same screen that the
  // host reads back.
  Console& console = program.console;
};

TEST_F(ConsoleTest, TextColourAndBackgroundFollowTheLibraryRules) {
  struct Case {
    int Colour, Background;
    uint8_t Attribute;
  };
  // The low four bits are the foreground, the next three the background and the top bit is blink.
  // A colour above 15 turns blink on: 31 is 16 + 15 and gives 0x8F, just as 143, which is 128 +
  // 15, does. Background 9 keeps 9 & 7 = 1 and gives 0x1F, background 15 becomes 7.
  const Case cases[] = {
      {14, 1, 0x1E}, {143, 0, 0x8F}, {31, 0, 0x8F}, {16, 0, 0x80},
      {15, 9, 0x1F},  // backgrounds keep only their low three bits
      {7, 15, 0x77},
  };
  for (const Case& c : cases) {
    console.NormVideo();
    console.TextBackground(c.Background);
    console.TextColor(c.Colour);
    EXPECT_EQ(console.Attribute(), c.Attribute) << "colour " << c.Colour << " on " << c.Background;
  }
  // Setting the background afterwards keeps foreground and blink.
  console.TextColor(143);
  // 0x8F with 3 put into the background bits is 0x80 + 0x30 + 0x0F = 0xBF.
  console.TextBackground(3);
  EXPECT_EQ(console.Attribute(), 0xBF);
}

TEST_F(ConsoleTest, SetUpTakesTheAttributeUnderTheCursorWithoutBlink) {
  // 0x9E is blink (0x80) with 0x1E under it, and 0x1E is what SetUp has to keep.
  machine.ShownVideo().Store(1, 1, 'x', 0x9E);
  console.SetUp();
  EXPECT_EQ(console.NormalAttribute(), 0x1E);
  EXPECT_EQ(console.Attribute(), 0x1E);
}

TEST_F(ConsoleTest, WritingWrapsAtTheWindowEdgeAndScrollsAtTheBottom) {
  console.Window(10, 5, 14, 6);
  console.TextColor(2);
  console.Write("abcdefghijklm");
  // Two rows of five: "abcde" scrolled away, "fghij" moved up, "klm" on the last row.
  EXPECT_EQ(host.TextAt(10, 5, 5), "fghij");
  EXPECT_EQ(host.TextAt(10, 6, 5), "klm  ");
  // The columns on either side of the window stay blank: wrapping goes by the window's edge, not
  // the screen's.
  EXPECT_EQ(host.TextAt(9, 5, 1), " ");
  EXPECT_EQ(host.TextAt(15, 5, 1), " ");
  // Cursor positions count from the window's corner. After "klm" the next cell is column 4 of row
  // 2, which is column 13, row 6 on the screen.
  EXPECT_EQ(console.WhereX(), 4);
  EXPECT_EQ(console.WhereY(), 2);
}

TEST_F(ConsoleTest, WritingInTheLastCellOfTheScreenScrollsOnlyAtTheLineEnd) {
  console.GotoXY(80, 25);
  console.Write("Z");
  EXPECT_EQ(host.CharAt(80, 24), 'Z');  // the wrap after the bottom right cell scrolls
  console.Window(1, 1, 80, 25);
  console.GotoXY(79, 1);
  console.Write("Q");
  EXPECT_EQ(host.CharAt(79, 1), 'Q');
}

// The width is a minimum that includes the sign: -42 in five columns gets two blanks, while 123456
// takes six columns although five were asked for.
TEST_F(ConsoleTest, NumbersAreRightAlignedAndWiderOnesTakeTheRoomTheyNeed) {
  struct Case {
    int32_t Value;
    int Width;
    const char* Text;
  };
  const Case cases[] = {{7, 3, "  7"}, {12345, 5, "12345"}, {123456, 5, "123456"}, {-42, 5, "  -42"}, {0, 0, "0"}};
  for (const Case& c : cases) {
    console.Window(1, 1, 80, 25);
    console.ClearWindow();
    console.WriteNumber(c.Value, c.Width);
    EXPECT_EQ(host.TextAt(1, 1, static_cast<int>(strlen(c.Text))), c.Text) << c.Value;
    // The cell after the text must still be blank, or a number written too wide would pass.
    EXPECT_EQ(host.CharAt(1 + static_cast<int>(strlen(c.Text)), 1), ' ');
  }
}

// One extended key takes two reads, and KeyPressed stays true between them because the second half
// is still to come. Code that reads a 0 must therefore read again, or it takes the scan code for a
// typed character: 72 is also 'H'.
TEST_F(ConsoleTest, ExtendedKeysReadAsZeroThenTheirScanCode) {
  host.Extended(Scan::Up).Key('a', 30);
  EXPECT_TRUE(console.KeyPressed());
  EXPECT_EQ(console.ReadKey(), 0);
  EXPECT_TRUE(console.KeyPressed());
  EXPECT_EQ(console.ReadKey(), 72);
  EXPECT_EQ(console.ReadKey(), 'a');
  EXPECT_FALSE(console.KeyPressed());
}

TEST_F(ConsoleTest, TheKeyBufferHoldsFifteenKeystrokesAndDropsFurtherOnes) {
  // Puts the keys straight into the buffer, without the script. Of the 17 letters a to q the first
  // fifteen stay in order; p and q are lost.
  for (int i = 0; i < 17; ++i) machine.Keys().Push({static_cast<uint8_t>('a' + i), 0});
  std::string read;
  while (console.KeyPressed()) read += static_cast<char>(console.ReadKey());
  EXPECT_EQ(read, "abcdefghijklmno");
}

struct LineCase {
  const char* Name;
  std::vector<Keystroke> Keys;  // Enter is added at the end
  // How many characters of the line are returned at most.
  size_t MaxLength;
  std::string Expected;
};

// GoogleTest finds this by the argument's type and prints the name instead of the raw bytes of the
// struct.
void PrintTo(const LineCase& c, std::ostream* out) { *out << c.Name; }

class LineInputTest : public ConsoleTest, public ::testing::WithParamInterface<LineCase> {};

Keystroke K(char c) { return {static_cast<uint8_t>(c), ScanCodeOf(static_cast<uint8_t>(c))}; }
std::vector<Keystroke> Typed(const std::string& text) {
  std::vector<Keystroke> keys;
  for (char c : text) keys.push_back(K(c));
  return keys;
}
// Joins key sequences so that a row can put special keys between typed text. The left side is a
// copy and can be extended and returned.
std::vector<Keystroke> operator+(std::vector<Keystroke> a, const std::vector<Keystroke>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_P(LineInputTest, ReadsTheLineAsTyped) {
  const LineCase& c = GetParam();
  for (Keystroke key : c.Keys) host.Key(key.Ascii, key.Scan);
  host.Key(13, Scan::Enter);
  // One row of 56 columns, so the lines of more than 100 characters also wrap and scroll while
  // they are read.
  console.Window(5, 3, 60, 3);
  EXPECT_EQ(console.ReadLine(c.MaxLength), c.Expected);
}

// An arrow key arrives as 0 and then its scan code. The 0 is ignored and the code typed as a
// letter: 72, 75, 77 and 80 are H, K, M and P. MaxLength cuts the result, but the line itself
// stops at 126 characters even if 255 are allowed. After 127 typed x's the line holds 126, so one
// backspace leaves 125 and there is room for the y.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineInputTest,
    ::testing::Values(
        LineCase{"Plain", Typed("Anna"), 15, "Anna"},
        LineCase{"KeepsTheFirstN", Typed("abcdefghij"), 4, "abcd"},
        LineCase{"BackspaceRemovesTheLast", Typed("abc") + std::vector<Keystroke>{{8, Scan::Backspace}} + Typed("d"), 15,
                 "abd"},
        LineCase{"BackspaceOnEmptyLine", std::vector<Keystroke>{{8, Scan::Backspace}} + Typed("x"), 15, "x"},
        LineCase{"EscapeRemovesAll", Typed("abc") + std::vector<Keystroke>{{27, Scan::Escape}} + Typed("z"), 15, "z"},
        LineCase{"ControlCodesIgnored", Typed("a") + std::vector<Keystroke>{{9, Scan::Tab}, {1, 30}} + Typed("b"), 15,
                 "ab"},
        LineCase{"ArrowKeysTypeTheirScanLetters",
                 std::vector<Keystroke>{{0, Scan::Up}, {0, Scan::Left}, {0, Scan::Right}, {0, Scan::Down}}, 15, "HKMP"},
        LineCase{"UmlautsAreCp437", std::vector<Keystroke>{{0x81, 0}, {0xE1, 0}}, 15, "\x81\xE1"},
        LineCase{"AtMost126Characters", Typed(std::string(130, 'x')), 255, std::string(126, 'x')},
        LineCase{"BackspaceAfterTheLimit", Typed(std::string(127, 'x')) + std::vector<Keystroke>{{8, 14}} + Typed("y"),
                 255, std::string(125, 'x') + "y"}),
    CaseName<LineCase>);

TEST_F(ConsoleTest, LineInputEchoesAndEndingItInAOneRowWindowLeavesTheRowBlank) {
  host.Type("42");
  console.Window(37, 12, 47, 12);
  console.TextBackground(1);
  console.ClearWindow();
  // Enter is held back until "42" can be seen on the screen, so the test also proves the echo.
  // Enter then scrolls the only row of the window away.
  host.WaitForText("42").Key(13, Scan::Enter);
  EXPECT_EQ(console.ReadLine(10), "42");
  EXPECT_EQ(host.TextAt(37, 12, 11), std::string(11, ' '));
  EXPECT_EQ(host.AttrAt(37, 12), 0x17);
}

TEST_F(ConsoleTest, BackspaceRubsOutTheEcho) {
  host.Type("abc").Key(8, Scan::Backspace).Key(13, Scan::Enter);
  // Two rows, so that Enter moves to the second one and the echo stays on the first to be looked
  // at.
  console.Window(1, 5, 80, 6);
  console.ReadLine(20);
  EXPECT_EQ(host.TextAt(1, 5, 3), "ab ");
}

struct NumberCase {
  const char* Text;
  // Empty when the text must be refused, which keeps a refusal apart from the number 0.
  std::optional<int32_t> Value;
};

void PrintTo(const NumberCase& c, std::ostream* out) {
  *out << '"' << c.Text << "\" -> ";
  if (c.Value)
    *out << *c.Value;
  else
    *out << "no number";
}

// The text as a test name: signs and blanks spelt out, after "Text" so that no name is only digits;
// an empty text as EmptyText.
std::string TextName(const ::testing::TestParamInfo<NumberCase>& info) {
  // Blanks become underscores in their places, so "42 " gives Text42_ and "4 2" gives Text4_2.
  // Names have to stay different from one another, so a new row with another sign may need a word
  // of its own here.
  std::string name = "Text";
  for (char c : std::string(info.param.Text)) {
    // The cast is needed because isalnum is undefined for negative values, which a plain char may
    // have.
    if (std::isalnum(static_cast<unsigned char>(c))) name += c;
    else if (c == '+') name += "Plus";
    else if (c == '-') name += "Minus";
    else if (c == '$') name += "Hex";
    else if (c == '.') name += "Point";
    else name += '_';
  }
  return name == "Text" ? "EmptyText" : name;
}

class NumberConversionTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberConversionTest, ConvertsOrFails) {
  EXPECT_EQ(ParseNumber(GetParam().Text), GetParam().Value) << '"' << GetParam().Text << '"';
}

// Leading blanks, one sign and then an optional $ for hexadecimal are accepted; anything after the
// digits, even a blank, is refused. The limits are those of 32 bits: -2147483648 is still a
// number, 2147483648 is not, and $80000000 is refused rather than read as negative.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberConversionTest,
    ::testing::Values(NumberCase{"0", 0}, NumberCase{"42", 42}, NumberCase{"  42", 42}, NumberCase{"+2", 2},
                      NumberCase{"-5", -5}, NumberCase{"02", 2}, NumberCase{"$2", 2}, NumberCase{"$ff", 255},
                      NumberCase{"$7FFFFFFF", 2147483647}, NumberCase{"-$10", -16},
                      NumberCase{"2147483647", 2147483647}, NumberCase{"-2147483648", INT32_MIN},
                      NumberCase{"2147483648", std::nullopt}, NumberCase{"-2147483649", std::nullopt},
                      NumberCase{"99999999999", std::nullopt}, NumberCase{"$80000000", std::nullopt},
                      NumberCase{"", std::nullopt}, NumberCase{"   ", std::nullopt}, NumberCase{"+", std::nullopt},
                      NumberCase{"-", std::nullopt}, NumberCase{"$", std::nullopt}, NumberCase{"42 ", std::nullopt},
                      NumberCase{"4 2", std::nullopt}, NumberCase{"x1", std::nullopt}, NumberCase{"5x", std::nullopt},
                      NumberCase{"1.5", std::nullopt}, NumberCase{"$fg", std::nullopt},
                      NumberCase{"0x10", std::nullopt}, NumberCase{"+-1", std::nullopt}),
    TextName);

}  // namespace
}  // namespace zz::test
