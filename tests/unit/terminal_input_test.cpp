// What the terminal host makes of the bytes a terminal sends: PC keystrokes, mouse reports, Ctrl+C.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "hosts/terminal/key_decoder.h"

namespace zz {
namespace {

struct KeyCase {
  const char* What;
  std::string Bytes;
  std::vector<Keystroke> Keys;
};

std::vector<Keystroke> KeysOf(const std::vector<TerminalInput>& inputs) {
  std::vector<Keystroke> keys;
  for (const auto& input : inputs)
    if (const auto* key = std::get_if<Keystroke>(&input)) keys.push_back(*key);
  return keys;
}

std::string Show(const std::vector<Keystroke>& keys) {
  std::string out;
  for (const auto& key : keys) out += "(" + std::to_string(key.Ascii) + "," + std::to_string(key.Scan) + ")";
  return out;
}

const KeyCase KeyCases[] = {
    {"letter", "a", {{'a', 30}}},
    {"capital", "D", {{'D', 32}}},
    {"digit", "1", {{'1', 2}}},
    {"space", " ", {{' ', 57}}},
    {"Enter", "\r", {{13, 28}}},
    {"Backspace as DEL", "\x7f", {{8, 14}}},
    {"Backspace as Ctrl+H", "\x08", {{8, 14}}},
    {"Tab", "\t", {{9, 15}}},
    {"Ctrl+A", "\x01", {{1, 30}}},
    {"Ctrl+Y", "\x19", {{25, 21}}},
    {"Up", "\x1b[A", {{0, 72}}},
    {"Down, application mode", "\x1bOB", {{0, 80}}},
    {"Left", "\x1b[D", {{0, 75}}},
    {"Right", "\x1bOC", {{0, 77}}},
    {"Ctrl+Up counts as Up", "\x1b[1;5A", {{0, 72}}},
    {"Home", "\x1b[H", {{0, 71}}},
    {"Home, VT220", "\x1b[1~", {{0, 71}}},
    {"End", "\x1bOF", {{0, 79}}},
    {"End, VT220", "\x1b[4~", {{0, 79}}},
    {"PgUp", "\x1b[5~", {{0, 73}}},
    {"PgDn", "\x1b[6~", {{0, 81}}},
    {"Ins", "\x1b[2~", {{0, 82}}},
    {"Del", "\x1b[3~", {{0, 83}}},
    {"F1", "\x1bOP", {{0, 59}}},
    {"F4", "\x1bOS", {{0, 62}}},
    {"F5", "\x1b[15~", {{0, 63}}},
    {"F10", "\x1b[21~", {{0, 68}}},
    {"F11", "\x1b[23~", {{0, 133}}},
    {"F12", "\x1b[24~", {{0, 134}}},
    {"Shift+F1", "\x1b[1;2P", {{0, 84}}},
    {"Shift+F10", "\x1b[21;2~", {{0, 93}}},
    {"Ctrl+F1", "\x1b[1;5P", {{0, 94}}},
    {"Ctrl+F10", "\x1b[21;5~", {{0, 103}}},
    {"Alt+F1", "\x1b[1;3P", {{0, 104}}},
    {"Alt+F10", "\x1b[21;3~", {{0, 113}}},
    {"Shift+F3, rxvt and Linux console", "\x1b[25~", {{0, 86}}},
    {"F1, Linux console", "\x1b[[A", {{0, 59}}},
    {"Shift+Tab", "\x1b[Z", {{0, 15}}},
    {"keypad Enter", "\x1bOM", {{13, 28}}},
    {"Alt+D", "\x1b" "d", {{0, 32}}},
    {"Alt+Shift+D", "\x1b" "D", {{0, 32}}},
    {"Alt+1", "\x1b" "1", {{0, 120}}},
    {"Esc and then Backspace, a control", "\x1b\x7f", {{27, 1}, {8, 14}}},
    {"umlaut", "ä", {{0x84, 0}}},
    {"capital umlaut", "Ü", {{0x9A, 0}}},
    {"sharp s", "ß", {{0xE1, 0}}},
    {"accent", "é", {{0x82, 0}}},
    {"not in the code page", "€", {}},
    {"a reply never asked for", "\x1b[?1;2c", {}},
    {"several at once", "ab\x1b[Ac", {{'a', 30}, {'b', 48}, {0, 72}, {'c', 46}}},
};

void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.What; }

class TerminalKeys : public ::testing::TestWithParam<KeyCase> {};

std::string KeyCaseName(const ::testing::TestParamInfo<KeyCase>& param) {
  std::string name;
  for (char c : std::string(param.param.What)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

TEST_P(TerminalKeys, MapToThePcKeystroke) {
  KeyDecoder decoder;
  std::vector<TerminalInput> inputs;
  decoder.Feed(GetParam().Bytes, 0, inputs);
  EXPECT_EQ(Show(KeysOf(inputs)), Show(GetParam().Keys));
  EXPECT_FALSE(decoder.Deadline().has_value());
}

// A sequence read byte by byte is the same key; only Alt with a key, which a terminal sends in one
// write, is two keys when its bytes come apart: Esc, then the key alone (a player's quick Esc, A).
TEST_P(TerminalKeys, MapAlikeWhenTheBytesArriveOneByOne) {
  const std::string& bytes = GetParam().Bytes;
  std::vector<Keystroke> expected = GetParam().Keys;
  if (bytes.size() == 2 && bytes[0] == '\x1b' && bytes[1] != '[' && bytes[1] != 'O') {
    KeyDecoder alone;
    std::vector<TerminalInput> key;
    alone.Feed(bytes.substr(1), 0, key);
    expected = {{27, 1}};
    for (const Keystroke& k : KeysOf(key)) expected.push_back(k);
  }
  KeyDecoder decoder;
  std::vector<TerminalInput> inputs;
  for (char byte : bytes) decoder.Feed(std::string(1, byte), 0, inputs);
  EXPECT_EQ(Show(KeysOf(inputs)), Show(expected));
}

INSTANTIATE_TEST_SUITE_P(Table, TerminalKeys, ::testing::ValuesIn(KeyCases), KeyCaseName);

// Every row of the function keys' tables, not only their ends: each VT220 code, each of the Shift
// codes rxvt and the Linux console send, and the Alt number row to its last key.
const KeyCase FunctionKeyCases[] = {
    {"F1, VT220", "\x1b[11~", {{0, 59}}},  {"F2", "\x1bOQ", {{0, 60}}},         {"F2, VT220", "\x1b[12~", {{0, 60}}},
    {"F3", "\x1bOR", {{0, 61}}},          {"F3, VT220", "\x1b[13~", {{0, 61}}}, {"F4, VT220", "\x1b[14~", {{0, 62}}},
    {"F6", "\x1b[17~", {{0, 64}}},        {"F7", "\x1b[18~", {{0, 65}}},        {"F8", "\x1b[19~", {{0, 66}}},
    {"F9", "\x1b[20~", {{0, 67}}},        {"Shift+F4, rxvt", "\x1b[26~", {{0, 87}}},
    {"Shift+F5, rxvt", "\x1b[28~", {{0, 88}}}, {"Shift+F6, rxvt", "\x1b[29~", {{0, 89}}},
    {"Shift+F7, rxvt", "\x1b[31~", {{0, 90}}}, {"Shift+F8, rxvt", "\x1b[32~", {{0, 91}}},
    {"Shift+F9, rxvt", "\x1b[33~", {{0, 92}}}, {"Shift+F10, rxvt", "\x1b[34~", {{0, 93}}},
    {"Shift+F5", "\x1b[15;2~", {{0, 88}}},  {"Ctrl+F5", "\x1b[15;5~", {{0, 98}}},  {"Alt+F5", "\x1b[15;3~", {{0, 108}}},
    {"Alt+9", "\x1b" "9", {{0, 128}}},     {"Alt+0", "\x1b" "0", {{0, 129}}},
    {"Alt+minus", "\x1b" "-", {{0, 130}}}, {"Alt+equals", "\x1b" "=", {{0, 131}}},
    // The keypad in application mode, SS3 j to SS3 y and X: what its keys show, with the scan code of
    // the key of the main block that types it.
    {"keypad star", "\x1bOj", {{'*', 9}}},  {"keypad plus", "\x1bOk", {{'+', 13}}}, {"keypad comma", "\x1bOl", {{',', 51}}},
    {"keypad minus", "\x1bOm", {{'-', 12}}}, {"keypad point", "\x1bOn", {{'.', 52}}}, {"keypad slash", "\x1bOo", {{'/', 53}}},
    {"keypad 0", "\x1bOp", {{'0', 11}}},    {"keypad 1", "\x1bOq", {{'1', 2}}},     {"keypad 2", "\x1bOr", {{'2', 3}}},
    {"keypad 3", "\x1bOs", {{'3', 4}}},     {"keypad 4", "\x1bOt", {{'4', 5}}},     {"keypad 5", "\x1bOu", {{'5', 6}}},
    {"keypad 6", "\x1bOv", {{'6', 7}}},     {"keypad 7", "\x1bOw", {{'7', 8}}},     {"keypad 8", "\x1bOx", {{'8', 9}}},
    {"keypad 9", "\x1bOy", {{'9', 10}}},    {"keypad equals", "\x1bOX", {{'=', 13}}},
    {"F5, Linux console", "\x1b[[E", {{0, 63}}}, {"past F5, Linux console", "\x1b[[F", {}},
    // The bytes a sequence may hold: @ is a final byte, a blank an intermediate one.
    {"a sequence ending in @", "\x1b[@", {}}, {"a sequence with a blank", "\x1b[ q", {}},
    // A sequence of 32 bytes after its Esc is read; one byte more is noise, and the rest is typed.
    {"the longest sequence", "\x1b[" + std::string(30, '0') + "1A", {{0, 72}}},
    {"one byte beyond the longest sequence", "\x1b[" + std::string(31, '0') + "1A", {{'1', 2}, {'A', 30}}},
    // SS3 with a modifier digit, as older xterms send it: 0 to 9 are digits, 9 (Meta) names no PC key.
    {"Shift+F1, SS3", "\x1bO2P", {{0, 84}}}, {"F1, SS3 modifier 0", "\x1bO0P", {{0, 59}}},
    {"F1, SS3 modifier 9", "\x1bO9P", {{0, 59}}},
    {"a stray continuation byte", "\x80", {}}, {"the last ASCII character", "~", {{'~', 41}}},
    {"before the keypad", "\x1bOi", {}},   {"past the keypad", "\x1bOz", {}},
};

INSTANTIATE_TEST_SUITE_P(EveryRow, TerminalKeys, ::testing::ValuesIn(FunctionKeyCases), KeyCaseName);

TEST(TerminalEscape, ALoneEscIsTheEscKeyOnceTheDelayHasPassed) {
  KeyDecoder decoder;
  std::vector<TerminalInput> inputs;
  decoder.Feed("\x1b", 1000, inputs);
  EXPECT_TRUE(inputs.empty());
  ASSERT_TRUE(decoder.Deadline().has_value());
  EXPECT_EQ(*decoder.Deadline(), 1000 + KeyDecoder::DefaultEscapeDelayNs);
  decoder.Expire(1000 + KeyDecoder::DefaultEscapeDelayNs - 1, inputs);
  EXPECT_TRUE(inputs.empty());
  decoder.Expire(1000 + KeyDecoder::DefaultEscapeDelayNs, inputs);
  EXPECT_EQ(Show(KeysOf(inputs)), Show({{27, 1}}));
  EXPECT_FALSE(decoder.Deadline().has_value());
}

// A terminal sends Alt+letter as Esc and the letter in one write; a player's Esc and then a letter
// are two key presses and come in two reads, however quick (Esc, then A abandons a game).
TEST(TerminalEscape, EscAndALetterAreAltOnlyWhenTheyCameInOneRead) {
  constexpr int64_t delay = KeyDecoder::DefaultEscapeDelayNs;
  struct Case {
    const char* What;
    std::vector<std::pair<std::string, int64_t>> Reads;
    std::vector<Keystroke> Keys;
  };
  const Case cases[] = {
      {"one read", {{"\x1b" "x", 0}}, {{0, 45}}},
      {"two reads within the delay", {{"\x1b", 0}, {"a", delay / 3}}, {{27, 1}, {'a', 30}}},
      {"two reads a moment apart", {{"\x1b", 0}, {"A", 1}}, {{27, 1}, {'A', 30}}},
      {"two reads after the delay", {{"\x1b", 0}, {"x", delay + 1}}, {{27, 1}, {'x', 45}}},
      {"the letter and more in the second read", {{"\x1b", 0}, {"ab", 1}}, {{27, 1}, {'a', 30}, {'b', 48}}},
  };
  for (const Case& c : cases) {
    KeyDecoder decoder;
    std::vector<TerminalInput> inputs;
    for (const auto& [bytes, atNs] : c.Reads) {
      decoder.Expire(atNs, inputs);
      decoder.Feed(bytes, atNs, inputs);
    }
    decoder.Expire(c.Reads.back().second + 2 * delay, inputs);
    EXPECT_EQ(Show(KeysOf(inputs)), Show(c.Keys)) << c.What;
  }
}

TEST(TerminalEscape, ASequenceCutShortIsSettledAfterTheDelay) {
  KeyDecoder decoder;
  std::vector<TerminalInput> inputs;
  decoder.Feed("\x1b[1;", 0, inputs);
  EXPECT_TRUE(inputs.empty());
  decoder.Expire(KeyDecoder::DefaultEscapeDelayNs, inputs);
  decoder.Feed("q", KeyDecoder::DefaultEscapeDelayNs + 1, inputs);
  // The Esc stands alone; what came after it is taken as typed.
  ASSERT_FALSE(KeysOf(inputs).empty());
  EXPECT_EQ(Show({KeysOf(inputs).front()}), Show({{27, 1}}));
  EXPECT_EQ(Show({KeysOf(inputs).back()}), Show({{'q', 16}}));
  EXPECT_FALSE(decoder.Deadline().has_value());
}

// An Up arrow whose bytes arrived apart, as over a slow link: within the delay it is one key; later,
// the Esc has been given alone, and the rest is still the arrow, never the letters [ and A.
TEST(TerminalEscape, TheRestOfASequenceSplitFromItsEscIsStillThatKey) {
  constexpr int64_t Ms = 1'000'000;
  constexpr int64_t delay = 150 * Ms;  // the escape delay with ESCDELAY unset
  struct Case {
    const char* What;
    std::string Rest;
    int64_t RestAtNs;
    std::vector<Keystroke> Keys;
  };
  const Case cases[] = {
      {"60 ms apart", "[A", 60 * Ms, {{0, 72}}},
      {"just after the delay", "[A", delay + 60 * Ms, {{27, 1}, {0, 72}}},
      {"application mode, later", "OB", delay + 300 * Ms, {{27, 1}, {0, 80}}},
      {"a bracket typed alone", "[", delay + 60 * Ms, {{27, 1}, {'[', 26}}},
      {"long after the Esc: typed", "[A", delay + KeyDecoder::LateRestNs + Ms, {{27, 1}, {'[', 26}, {'A', 30}}},
      {"just within half a second", "[A", delay + 500 * Ms - 1, {{27, 1}, {0, 72}}},
      {"half a second after: typed", "[A", delay + 500 * Ms, {{27, 1}, {'[', 26}, {'A', 30}}},
  };
  for (const Case& c : cases) {
    KeyDecoder decoder;
    std::vector<TerminalInput> inputs;
    decoder.Feed("\x1b", 0, inputs);
    if (c.RestAtNs >= delay) decoder.Expire(delay, inputs);
    decoder.Feed(c.Rest, c.RestAtNs, inputs);
    decoder.Expire(c.RestAtNs + 2 * delay, inputs);
    EXPECT_EQ(Show(KeysOf(inputs)), Show(c.Keys)) << c.What;
  }
}

// However many pieces of a sequence trickle in, its delay runs from its first byte, so that a slow
// link never holds an Esc back longer than the delay; a sequence that begins after a complete key in
// the same read runs from that read.
TEST(TerminalEscape, TheDeadlineRunsFromTheStartOfTheUnfinishedSequence) {
  constexpr int64_t Ms = 1'000'000;
  constexpr int64_t delay = KeyDecoder::DefaultEscapeDelayNs;
  KeyDecoder decoder;
  std::vector<TerminalInput> inputs;
  decoder.Feed("x\x1b", 10 * Ms, inputs);
  for (int64_t at : {60 * Ms, 100 * Ms, 150 * Ms}) {
    decoder.Feed(at == 60 * Ms ? "[" : at == 100 * Ms ? "1" : ";", at, inputs);
    ASSERT_TRUE(decoder.Deadline().has_value());
    EXPECT_EQ(*decoder.Deadline(), 10 * Ms + delay) << "after the piece at " << at / Ms << " ms";
  }
  decoder.Expire(10 * Ms + delay - 1, inputs);
  EXPECT_EQ(Show(KeysOf(inputs)), Show({{'x', 45}}));
  decoder.Expire(10 * Ms + delay, inputs);
  // The Esc alone, then the rest as typed.
  EXPECT_EQ(Show(KeysOf(inputs)), Show({{'x', 45}, {27, 1}, {'[', 26}, {'1', 2}, {';', 39}}));

  KeyDecoder second;
  inputs.clear();
  second.Feed("\x1b", 0, inputs);
  second.Feed("[A\x1b[", 40 * Ms, inputs);
  EXPECT_EQ(Show(KeysOf(inputs)), Show({{0, 72}}));
  ASSERT_TRUE(second.Deadline().has_value());
  EXPECT_EQ(*second.Deadline(), 40 * Ms + delay);
}

TEST(TerminalEscape, TheDelayFollowsEscDelayInMilliseconds) {
  const std::pair<const char*, int64_t> cases[] = {
      {nullptr, 150'000'000}, {"300", 300'000'000},
      {"1", 1'000'000},    {"0", KeyDecoder::DefaultEscapeDelayNs},
      {"fast", KeyDecoder::DefaultEscapeDelayNs}, {"20ms", KeyDecoder::DefaultEscapeDelayNs},
      {"99999", KeyDecoder::DefaultEscapeDelayNs}, {"10000", 10'000'000'000},
      {"10001", KeyDecoder::DefaultEscapeDelayNs}, {"2", 2'000'000}};
  for (const auto& [text, ns] : cases) EXPECT_EQ(KeyDecoder::EscapeDelayFrom(text), ns) << (text ? text : "unset");
  EXPECT_GE(KeyDecoder::DefaultEscapeDelayNs, 100'000'000);
}

TEST(TerminalCtrlKeys, CtrlCAndCtrlZAreNoKeystrokes) {
  KeyDecoder decoder;
  std::vector<TerminalInput> inputs;
  decoder.Feed("a\x03\x1a", 0, inputs);
  ASSERT_EQ(inputs.size(), 3u);
  EXPECT_TRUE(std::holds_alternative<Keystroke>(inputs[0]));
  EXPECT_TRUE(std::holds_alternative<CtrlC>(inputs[1]));
  EXPECT_TRUE(std::holds_alternative<CtrlZ>(inputs[2]));
}

struct MouseCase {
  const char* What;
  std::string Bytes;
  int Column;
  int Row;
  uint16_t Buttons;  // held after this report
};

// One run of reports, each on top of the state the ones before it left.
const MouseCase MouseRun[] = {
    {"left pressed", "\x1b[<0;10;5M", 10, 5, 1},
    {"dragged", "\x1b[<32;11;5M", 11, 5, 1},
    {"right pressed too", "\x1b[<2;11;5M", 11, 5, 3},
    {"left released", "\x1b[<0;11;5m", 11, 5, 2},
    {"wheel holds nothing", "\x1b[<64;12;6M", 12, 6, 2},
    {"right released", "\x1b[<2;12;6m", 12, 6, 0},
    {"middle pressed", "\x1b[<1;1;1M", 1, 1, 4},
    {"moved with nothing held", "\x1b[<35;80;25M", 80, 25, 0},
    {"X10 left pressed", std::string("\x1b[M") + char(32 + 0) + char(32 + 40) + char(32 + 13), 40, 13, 1},
    {"X10 released", std::string("\x1b[M") + char(32 + 3) + char(32 + 40) + char(32 + 13), 40, 13, 0},
};

TEST(TerminalMouseReports, KeepTheHeldStateOfTheButtons) {
  KeyDecoder decoder;
  for (const MouseCase& report : MouseRun) {
    SCOPED_TRACE(report.What);
    std::vector<TerminalInput> inputs;
    decoder.Feed(report.Bytes, 0, inputs);
    ASSERT_EQ(inputs.size(), 1u);
    const auto* mouse = std::get_if<TerminalMouse>(&inputs[0]);
    ASSERT_NE(mouse, nullptr);
    EXPECT_EQ(mouse->Column, report.Column);
    EXPECT_EQ(mouse->Row, report.Row);
    EXPECT_EQ(mouse->Buttons, report.Buttons);
  }
}

// What a fresh decoder makes of `bytes` read at once.
std::vector<TerminalInput> DecodedAlone(std::string_view bytes) {
  KeyDecoder decoder;
  std::vector<TerminalInput> inputs;
  decoder.Feed(bytes, 0, inputs);
  return inputs;
}

// Numbers longer than any key or cell needs: 4294967301 is 2^32 + 5, which a 32-bit sum turned
// into 5 (Page Up), and 4294967306 into column 10.
TEST(TerminalOverlongNumbers, StayAtTheLargestAndNameNoKey) {
  EXPECT_TRUE(DecodedAlone("\x1b[4294967301~").empty());
  std::vector<TerminalInput> pageUp = DecodedAlone("\x1b[5;99999999999~");
  ASSERT_EQ(pageUp.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<Keystroke>(pageUp[0])) << "Page Up with whatever modifiers";
  std::vector<TerminalInput> mice = DecodedAlone("\x1b[<0;4294967306;5M\x1b[<0;300000000;99999999999M");
  ASSERT_EQ(mice.size(), 2u);
  for (size_t i : {0u, 1u}) {
    const auto& mouse = std::get<TerminalMouse>(mice[i]);
    EXPECT_EQ(mouse.Column, KeyDecoder::LargestParameter);
    EXPECT_EQ(mouse.Row, i == 0 ? 5 : KeyDecoder::LargestParameter);
  }
}

// The answer to the start's question where the cursor stands, whenever it comes, is no key but a
// report of the cell; xterm's F3 with a modifier looks the same but for its row, which is always 1.
TEST(TerminalCursorReports, AreReportsAndNoKeysButF3WithAModifierIs) {
  std::vector<TerminalInput> reports = DecodedAlone("\x1b[3;5R\x1b[25;80R");
  EXPECT_TRUE(KeysOf(reports).empty());
  ASSERT_EQ(reports.size(), 2u);
  const struct {
    int Column, Row;
  } cells[] = {{5, 3}, {80, 25}};
  for (size_t i = 0; i < reports.size(); ++i) {
    const auto* report = std::get_if<CursorReport>(&reports[i]);
    ASSERT_NE(report, nullptr) << i;
    EXPECT_EQ(report->Column, cells[i].Column) << i;
    EXPECT_EQ(report->Row, cells[i].Row) << i;
  }
  std::vector<TerminalInput> f3 = DecodedAlone("\x1b[1;5R");
  ASSERT_EQ(f3.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<Keystroke>(f3[0]));
}

}  // namespace
}  // namespace zz
