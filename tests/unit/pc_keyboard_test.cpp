// What a host that reads keys by their place makes of the keys pressed and the text typed: PC scan codes, the BIOS's ASCII
// with Shift, Ctrl, Alt and Num Lock, and typed characters of any layout in code page 437.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "hosts/keyboard/dom_key_codes.h"
#include "hosts/keyboard/pc_keyboard.h"
#include "support/named_case.h"

namespace zz {
namespace {

using Kind = KeyPress::Kind;

// The codes go by place, not by the letter printed on the key: Y is 21 and Z is 44 whatever layout
// is in use. Zero is the answer for a key without a scan code, as for LeftShift and Application,
// so it can't serve as the code of a real key.
TEST(PcKeyboard, KeysHaveTheScanCodesOfTheirPlaceOnThePcKeyboard) {
  struct Case {
    UsbKey Key;
    uint8_t Scan;
  };
  const Case cases[] = {
      {UsbKey::Escape, 1},  {UsbKey::Digit1, 2},           {UsbKey::Digit0, 11},     {UsbKey::Minus, 12},
      {UsbKey::Q, 16},      {UsbKey::Y, 21},          {UsbKey::A, 30},     {UsbKey::Apostrophe, 40},
      {UsbKey::Grave, 41},  {UsbKey::Backslash, 43},  {UsbKey::Z, 44},     {UsbKey::M, 50},
      {UsbKey::Slash, 53},  {UsbKey::Space, 57},      {UsbKey::F1, 59},    {UsbKey::F10, 68},
      {UsbKey::F11, 87},    {UsbKey::Keypad7, 71},       {UsbKey::Keypad5, 76},  {UsbKey::Keypad0, 82},
      {UsbKey::Left, 75},   {UsbKey::NonUsBackslash, 86}, {UsbKey::LeftShift, 0}, {UsbKey::Application, 0},
  };
  // The cases carry no name, so a failure shows the key's number instead.
  for (const Case& c : cases) EXPECT_EQ(PcScanCode(c.Key), c.Scan) << static_cast<int>(c.Key);
}

// BiosKeyPress sees only the key and the modifiers, not the layout. Where the character depends on
// the layout it answers Kind::Text with Ascii 0 and just the scan code; the character comes later,
// as typed text. The handwritten rows also cover modifiers held together, which the key table
// further down does not.
TEST(PcKeyboard, KeyPressesAsTheBiosBuffersThem) {
  struct Case {
    const char* What;
    UsbKey Key;
    // Flags joined with |, so one row can hold several, as NumLockOn | HeldShift does.
    uint8_t Modifiers;
    // The expected kind; the underscore keeps it apart from the row's description, What.
    Kind What_;
    // Compared only for Keystroke and Text. In rows of the other kinds the two zeros are fillers
    // that this test does not check.
    uint8_t Ascii, Scan;
  };
  // Shift reverses Num Lock on the keypad: keypad 8 with Num Lock is Text, with Shift as well it
  // is the cursor key (0, 72) again, and Shift+keypad 1 without Num Lock is Text. The cursor
  // block's own Up stays (0, 72) under Num Lock. AltGr+q is passed with no modifier at all, so it
  // must stay Text and not be taken for Alt+Q, or "@" could not be typed on a German keyboard.
  const Case cases[] = {
      {"Enter", UsbKey::Enter, 0, Kind::Keystroke, 13, 28},
      {"keypad Enter", UsbKey::KeypadEnter, NumLockOn, Kind::Keystroke, 13, 28},
      {"Ctrl+Enter", UsbKey::Enter, HeldCtrl, Kind::Keystroke, 10, 28},
      {"Alt+Enter", UsbKey::Enter, HeldAlt, Kind::FullScreen, 0, 0},
      {"Esc", UsbKey::Escape, 0, Kind::Keystroke, 27, 1},
      {"Backspace", UsbKey::Backspace, 0, Kind::Keystroke, 8, 14},
      {"Ctrl+Backspace", UsbKey::Backspace, HeldCtrl, Kind::Keystroke, 127, 14},
      {"Tab", UsbKey::Tab, 0, Kind::Keystroke, 9, 15},
      {"Shift+Tab", UsbKey::Tab, HeldShift, Kind::Keystroke, 0, 15},
      {"F1", UsbKey::F1, 0, Kind::Keystroke, 0, 59},
      {"Shift+F2", UsbKey::F2, HeldShift, Kind::Keystroke, 0, 85},
      {"Ctrl+F10", UsbKey::F10, HeldCtrl, Kind::Keystroke, 0, 103},
      {"Alt+F1", UsbKey::F1, HeldAlt, Kind::Keystroke, 0, 104},
      {"F11", UsbKey::F11, 0, Kind::Keystroke, 0, 133},
      {"Alt+F12", UsbKey::F12, HeldAlt, Kind::Keystroke, 0, 140},
      {"Up", UsbKey::Up, 0, Kind::Keystroke, 0, 72},
      {"Up with Num Lock", UsbKey::Up, NumLockOn, Kind::Keystroke, 0, 72},
      {"Ctrl+Left", UsbKey::Left, HeldCtrl, Kind::Keystroke, 0, 115},
      {"Ctrl+PgUp", UsbKey::PageUp, HeldCtrl, Kind::Keystroke, 0, 132},
      {"Alt+Down", UsbKey::Down, HeldAlt, Kind::Keystroke, 0, 160},
      {"Del", UsbKey::Delete, 0, Kind::Keystroke, 0, 83},
      {"keypad 8 without Num Lock", UsbKey::Keypad8, 0, Kind::Keystroke, 0, 72},
      {"keypad 8 with Num Lock", UsbKey::Keypad8, NumLockOn, Kind::Text, 0, 72},
      {"Shift+keypad 8 with Num Lock", UsbKey::Keypad8, NumLockOn | HeldShift, Kind::Keystroke, 0, 72},
      {"Shift+keypad 1 without Num Lock", UsbKey::Keypad1, HeldShift, Kind::Text, 0, 79},
      {"keypad 5 without Num Lock", UsbKey::Keypad5, 0, Kind::Nothing, 0, 0},
      {"keypad point without Num Lock", UsbKey::KeypadPoint, 0, Kind::Keystroke, 0, 83},
      {"keypad minus", UsbKey::KeypadMinus, 0, Kind::Text, 0, 74},
      {"a", UsbKey::A, 0, Kind::Text, 0, 30},
      {"Shift+a", UsbKey::A, HeldShift, Kind::Text, 0, 30},
      {"AltGr+q", UsbKey::Q, 0, Kind::Text, 0, 16},
      {"space", UsbKey::Space, 0, Kind::Text, 0, 57},
      {"Ctrl+A", UsbKey::A, HeldCtrl, Kind::Keystroke, 1, 30},
      {"Ctrl+Z", UsbKey::Z, HeldCtrl, Kind::Keystroke, 26, 44},
      {"Ctrl+[", UsbKey::LeftBracket, HeldCtrl, Kind::Keystroke, 27, 26},
      {"Ctrl+1", UsbKey::Digit1, HeldCtrl, Kind::Nothing, 0, 0},
      {"Ctrl+C", UsbKey::C, HeldCtrl, Kind::Break, 0, 0},
      {"Alt+D", UsbKey::D, HeldAlt, Kind::Keystroke, 0, 32},
      {"Alt+Shift+D", UsbKey::D, HeldAlt | HeldShift, Kind::Keystroke, 0, 32},
      {"Alt+1", UsbKey::Digit1, HeldAlt, Kind::Keystroke, 0, 120},
      {"Alt+=", UsbKey::Equals, HeldAlt, Kind::Keystroke, 0, 131},
      {"Alt+,", UsbKey::Comma, HeldAlt, Kind::Nothing, 0, 0},
      {"Shift alone", UsbKey::LeftShift, HeldShift, Kind::Nothing, 0, 0},
      {"Caps Lock", UsbKey::CapsLock, 0, Kind::Nothing, 0, 0},
  };
  for (const Case& c : cases) {
    KeyPress press = BiosKeyPress(c.Key, c.Modifiers);
    EXPECT_EQ(press.What, c.What_) << c.What;
    // Nothing, Break and FullScreen put no key into the buffer, so only their kind counts here.
    if (press.What == Kind::Keystroke || press.What == Kind::Text) {
      EXPECT_EQ(press.Key.Ascii, c.Ascii) << c.What;
      EXPECT_EQ(press.Key.Scan, c.Scan) << c.What;
    }
  }
}

// Turns a list of keystrokes into one string, so that a single comparison covers number, order and
// content, and a failure is readable. {'a', 30} becomes "(97,30)"; an empty list becomes an empty
// string.
std::string Show(const std::vector<Keystroke>& keys) {
  std::string out;
  for (const auto& key : keys) out += "(" + std::to_string(key.Ascii) + "," + std::to_string(key.Scan) + ")";
  return out;
}

// One key press and the text the layout made of it, as the window gets them.
struct Typing {
  const char* What;
  UsbKey Key;  // UsbKey::Unknown: text without a key, as an input method sends it
  uint8_t Modifiers;
  // What the layout made of the press. It may be empty, as for Ctrl+B, or hold several characters,
  // as when a dead key finds no partner.
  const char* Text;
  // All keystrokes expected from the press and the text together, in order; empty when nothing may
  // reach the program.
  std::vector<Keystroke> Keys;
};

// Press and Text add to the same list, so the test sees that a key counts once: Alt+x gives (0,
// 45) and the "x" that still arrives adds nothing, while a plain "a" gives one (97, 30) and not a
// second entry for the press.
TEST(PcKeyboard, TypedTextOfAnyLayoutInCodePage437WithTheScanCodeOfItsKey) {
  // The scan code is that of the key pressed: "z" from the place of Y carries 21, not 44.
  // Characters that code page 437 lacks are dropped one by one, so "´s" still yields the s. Text
  // without a key has to find its scan code from the character: "?" gets 53, the place of Slash,
  // and "Ü", which has no key of its own there, gets 0.
  const Typing cases[] = {
      {"a", UsbKey::A, 0, "a", {{'a', 30}}},
      {"German z", UsbKey::Y, 0, "z", {{'z', 21}}},
      {"German ä", UsbKey::Apostrophe, 0, "ä", {{0x84, 40}}},
      {"German Ö", UsbKey::Semicolon, HeldShift, "Ö", {{0x99, 39}}},
      {"German ß", UsbKey::Minus, 0, "ß", {{0xE1, 12}}},
      {"AltGr+q on a German keyboard", UsbKey::Q, 0, "@", {{'@', 16}}},
      {"é after a dead key", UsbKey::E, 0, "é", {{0x82, 18}}},
      {"a dead key that found no partner", UsbKey::S, 0, "´s", {{'s', 31}}},
      {"keypad 7 with Num Lock", UsbKey::Keypad7, NumLockOn, "7", {{'7', 71}}},
      {"a character code page 437 lacks", UsbKey::E, 0, "€", {}},
      {"Alt+x whose text still comes", UsbKey::X, HeldAlt, "x", {{0, 45}}},
      {"Ctrl+B", UsbKey::B, HeldCtrl, "", {{2, 48}}},
      {"text from an input method", UsbKey::Unknown, 0, "Ü?", {{0x9A, 0}, {'?', 53}}},
  };
  for (const Typing& c : cases) {
    // A new translator for each case, so that no key remembered from one case lends its scan code
    // to the next.
    KeyTranslator translator;
    std::vector<Keystroke> keys;
    // The press has to come before the text, since the text takes its scan code from it. An input
    // method sends no press, so that step is left out.
    if (c.Key != UsbKey::Unknown) translator.Press(c.Key, c.Modifiers, keys);
    translator.Text(c.Text, keys);
    // Release is given no list, so letting go of a key can't add a keystroke.
    if (c.Key != UsbKey::Unknown) translator.Release(c.Key);
    EXPECT_EQ(Show(keys), Show(c.Keys)) << c.What;
  }
}

// The browser names keys by their place as the USB usages do; the PC scan codes follow from there.
TEST(PcKeyboard, BrowserKeyNamesTakeTheirKeysPlace) {
  struct Case {
    const char* Code;
    UsbKey Key;
    uint8_t Scan;
  };
  // Names must match exactly. Near misses such as "F01", "Keya", "KeyAB", "Numpad10" and "F1x" are
  // Unknown, not cut down to the key they begin like. "AltLeft" differs from these: it is a known
  // key, but one with scan code 0.
  const Case cases[] = {
      {"KeyA", UsbKey::A, 30},          {"KeyZ", UsbKey::Z, 44},           {"Digit1", UsbKey::Digit1, 2},
      {"Digit0", UsbKey::Digit0, 11},   {"Numpad0", UsbKey::Keypad0, 82},  {"Numpad9", UsbKey::Keypad9, 73},
      {"F1", UsbKey::F1, 59},           {"F10", UsbKey::F10, 68},          {"F12", UsbKey::F12, 88},
      {"ArrowUp", UsbKey::Up, 72},      {"ArrowLeft", UsbKey::Left, 75},   {"Escape", UsbKey::Escape, 1},
      {"Space", UsbKey::Space, 57},     {"Enter", UsbKey::Enter, 28},      {"Quote", UsbKey::Apostrophe, 40},
      {"IntlBackslash", UsbKey::NonUsBackslash, 86}, {"NumpadDecimal", UsbKey::KeypadPoint, 83},
      {"AltLeft", UsbKey::LeftAlt, 0},  {"F13", UsbKey::Unknown, 0},       {"F01", UsbKey::Unknown, 0},
      {"Keya", UsbKey::Unknown, 0},     {"KeyAB", UsbKey::Unknown, 0},     {"Digit", UsbKey::Unknown, 0},
      {"Numpad10", UsbKey::Unknown, 0}, {"MediaPlayPause", UsbKey::Unknown, 0}, {"", UsbKey::Unknown, 0},
      {"DigitA", UsbKey::Unknown, 0},   {"Numpad+", UsbKey::Unknown, 0},   {"F1x", UsbKey::Unknown, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UsbKeyOfDomCode(c.Code), c.Key) << c.Code;
    // Goes through the name again instead of using c.Key, so the whole way from browser name to
    // scan code is checked, including that Unknown ends in 0.
    EXPECT_EQ(PcScanCode(UsbKeyOfDomCode(c.Code)), c.Scan) << c.Code;
  }
}

// Every key of the table, with each modifier alone and with Num Lock: what the BIOS of a PC with
// that keyboard buffers, and the browser's name of the key. A row left out of any of the tables
// behind them, or a key placed one off, shows here.
struct Bios {
  // The defaults make an empty Bios{} mean that nothing is buffered.
  Kind What = Kind::Nothing;
  uint8_t Ascii = 0, Scan = 0;
};
// Expects a key that types. The ASCII stays 0 because the layout supplies the character only
// later.
Bios Txt(uint8_t scan) { return {Kind::Text, 0, scan}; }
// Expects a finished keystroke, its ASCII already settled by key and modifiers; 0 there marks keys
// known by scan code alone.
Bios Ks(uint8_t ascii, uint8_t scan) { return {Kind::Keystroke, ascii, scan}; }
// None, Brk and Full must stand above KeyRows, which copies them while it is being initialised.
// Their ASCII and scan code are 0, and the comparison in EveryKey includes those zeros, so
// BiosKeyPress must leave both at 0 for these kinds too.
const Bios None{};
const Bios Brk{Kind::Break};
const Bios Full{Kind::FullScreen};

// One key with the answers expected for it alone and under each single modifier.
struct KeyRow {
  const char* Name;
  UsbKey Key;
  const char* DomCode;  // nullptr: the browser has no name of its own for this place
  // The code of the key's place, which need not be what gets buffered: F11 has 87 here, yet a
  // plain press buffers 133.
  uint8_t Scan;
  Bios Plain, Shift, Ctrl, Alt, NumLock;
};

// GoogleTest finds this by its name and parameter type and uses it to print a row in messages;
// without it the row would appear as raw bytes.
void PrintTo(const KeyRow& row, std::ostream* out) { *out << row.Name; }

// Letters type; Ctrl gives 1 to 26, Alt the scan code alone.
#define LETTER(L, scan, ctrl) {#L, UsbKey::L, "Key" #L, scan, Txt(scan), Txt(scan), ctrl, Ks(0, scan), Txt(scan)}
// The digit row: Alt+1 to Alt+0 are 120 to 129.
#define DIGIT(d, scan, ctrl) {"Digit" #d, UsbKey::Digit##d, "Digit" #d, scan, Txt(scan), Txt(scan), ctrl, Ks(0, 118 + scan), Txt(scan)}
// Function keys: Shift, Ctrl and Alt each have a scan code of their own.
#define FKEY(n, scan, plain, shift, ctrl, alt) \
  {"F" #n, UsbKey::F##n, "F" #n, scan, Ks(0, plain), Ks(0, shift), Ks(0, ctrl), Ks(0, alt), Ks(0, plain)}
// The cursor block: Shift changes nothing, Ctrl and Alt have scan codes of their own.
#define MOVE(key, dom, scan, ctrl, alt) {#key, UsbKey::key, dom, scan, Ks(0, scan), Ks(0, scan), Ks(0, ctrl), Ks(0, alt), Ks(0, scan)}
// The keypad's digits: the cursor block without Num Lock, digits with it; Shift turns it round.
#define PAD(key, dom, scan, ctrl, alt) \
  {#key, UsbKey::key, dom, scan, Ks(0, scan), Txt(scan), Ks(0, ctrl), Ks(0, alt), Txt(scan)}
// Keys that type a character and mean nothing with Ctrl or Alt.
#define TYPES(key, dom, scan) {#key, UsbKey::key, dom, scan, Txt(scan), Txt(scan), None, None, Txt(scan)}
// Keys the BIOS buffers nothing for.
#define SILENT(key, dom) {#key, UsbKey::key, dom, 0, None, None, None, None, None}

// DIGIT(1, 2, None) works out Alt+1 as 118 + 2 = 120, and DIGIT(0, 11, None) gives 129. Scan codes
// may repeat, as 28 for both Enter keys, 43 for Backslash and NonUsHash, 53 for Slash and
// KeypadDivide; the key is what tells rows apart. Ctrl is written out per row where it follows no
// pattern: Ctrl+C is a break, and of the digits only 6 gives a keystroke, (30, 7). A key newly
// given a scan code needs a row here, or the last test fails.
const KeyRow KeyRows[] = {
    LETTER(A, 30, Ks(1, 30)), LETTER(B, 48, Ks(2, 48)), LETTER(C, 46, Brk), LETTER(D, 32, Ks(4, 32)),
    LETTER(E, 18, Ks(5, 18)), LETTER(F, 33, Ks(6, 33)), LETTER(G, 34, Ks(7, 34)), LETTER(H, 35, Ks(8, 35)),
    LETTER(I, 23, Ks(9, 23)), LETTER(J, 36, Ks(10, 36)), LETTER(K, 37, Ks(11, 37)), LETTER(L, 38, Ks(12, 38)),
    LETTER(M, 50, Ks(13, 50)), LETTER(N, 49, Ks(14, 49)), LETTER(O, 24, Ks(15, 24)), LETTER(P, 25, Ks(16, 25)),
    LETTER(Q, 16, Ks(17, 16)), LETTER(R, 19, Ks(18, 19)), LETTER(S, 31, Ks(19, 31)), LETTER(T, 20, Ks(20, 20)),
    LETTER(U, 22, Ks(21, 22)), LETTER(V, 47, Ks(22, 47)), LETTER(W, 17, Ks(23, 17)), LETTER(X, 45, Ks(24, 45)),
    LETTER(Y, 21, Ks(25, 21)), LETTER(Z, 44, Ks(26, 44)),
    DIGIT(1, 2, None), DIGIT(2, 3, None), DIGIT(3, 4, None), DIGIT(4, 5, None), DIGIT(5, 6, None),
    DIGIT(6, 7, Ks(30, 7)), DIGIT(7, 8, None), DIGIT(8, 9, None), DIGIT(9, 10, None), DIGIT(0, 11, None),
    {"Enter", UsbKey::Enter, "Enter", 28, Ks(13, 28), Ks(13, 28), Ks(10, 28), Full, Ks(13, 28)},
    {"KeypadEnter", UsbKey::KeypadEnter, "NumpadEnter", 28, Ks(13, 28), Ks(13, 28), Ks(10, 28), Full, Ks(13, 28)},
    {"Escape", UsbKey::Escape, "Escape", 1, Ks(27, 1), Ks(27, 1), Ks(27, 1), Ks(27, 1), Ks(27, 1)},
    {"Backspace", UsbKey::Backspace, "Backspace", 14, Ks(8, 14), Ks(8, 14), Ks(127, 14), Ks(8, 14), Ks(8, 14)},
    {"Tab", UsbKey::Tab, "Tab", 15, Ks(9, 15), Ks(0, 15), Ks(9, 15), Ks(9, 15), Ks(9, 15)},
    {"Space", UsbKey::Space, "Space", 57, Txt(57), Txt(57), Ks(32, 57), None, Txt(57)},
    {"Minus", UsbKey::Minus, "Minus", 12, Txt(12), Txt(12), Ks(31, 12), Ks(0, 130), Txt(12)},
    {"Equals", UsbKey::Equals, "Equal", 13, Txt(13), Txt(13), None, Ks(0, 131), Txt(13)},
    {"LeftBracket", UsbKey::LeftBracket, "BracketLeft", 26, Txt(26), Txt(26), Ks(27, 26), None, Txt(26)},
    {"RightBracket", UsbKey::RightBracket, "BracketRight", 27, Txt(27), Txt(27), Ks(29, 27), None, Txt(27)},
    {"Backslash", UsbKey::Backslash, "Backslash", 43, Txt(43), Txt(43), Ks(28, 43), None, Txt(43)},
    TYPES(NonUsHash, nullptr, 43), TYPES(Semicolon, "Semicolon", 39), TYPES(Apostrophe, "Quote", 40),
    TYPES(Grave, "Backquote", 41), TYPES(Comma, "Comma", 51), TYPES(Period, "Period", 52),
    TYPES(Slash, "Slash", 53), TYPES(NonUsBackslash, "IntlBackslash", 86),
    TYPES(KeypadDivide, "NumpadDivide", 53), TYPES(KeypadMultiply, "NumpadMultiply", 55),
    TYPES(KeypadMinus, "NumpadSubtract", 74), TYPES(KeypadPlus, "NumpadAdd", 78),
    FKEY(1, 59, 59, 84, 94, 104), FKEY(2, 60, 60, 85, 95, 105), FKEY(3, 61, 61, 86, 96, 106),
    FKEY(4, 62, 62, 87, 97, 107), FKEY(5, 63, 63, 88, 98, 108), FKEY(6, 64, 64, 89, 99, 109),
    FKEY(7, 65, 65, 90, 100, 110), FKEY(8, 66, 66, 91, 101, 111), FKEY(9, 67, 67, 92, 102, 112),
    FKEY(10, 68, 68, 93, 103, 113), FKEY(11, 87, 133, 135, 137, 139), FKEY(12, 88, 134, 136, 138, 140),
    MOVE(Insert, "Insert", 82, 146, 162), MOVE(Home, "Home", 71, 119, 151), MOVE(PageUp, "PageUp", 73, 132, 153),
    MOVE(Delete, "Delete", 83, 147, 163), MOVE(End, "End", 79, 117, 159), MOVE(PageDown, "PageDown", 81, 118, 161),
    MOVE(Right, "ArrowRight", 77, 116, 157), MOVE(Left, "ArrowLeft", 75, 115, 155), MOVE(Down, "ArrowDown", 80, 145, 160),
    MOVE(Up, "ArrowUp", 72, 141, 152),
    PAD(Keypad7, "Numpad7", 71, 119, 151), PAD(Keypad8, "Numpad8", 72, 141, 152), PAD(Keypad9, "Numpad9", 73, 132, 153),
    PAD(Keypad4, "Numpad4", 75, 115, 155), PAD(Keypad6, "Numpad6", 77, 116, 157), PAD(Keypad1, "Numpad1", 79, 117, 159),
    PAD(Keypad2, "Numpad2", 80, 145, 160), PAD(Keypad3, "Numpad3", 81, 118, 161), PAD(Keypad0, "Numpad0", 82, 146, 162),
    PAD(KeypadPoint, "NumpadDecimal", 83, 147, 163),
    {"Keypad5", UsbKey::Keypad5, "Numpad5", 76, None, Txt(76), None, None, Txt(76)},
    SILENT(CapsLock, "CapsLock"), SILENT(NumLock, "NumLock"), SILENT(Application, "ContextMenu"),
    SILENT(LeftCtrl, "ControlLeft"), SILENT(LeftShift, "ShiftLeft"), SILENT(LeftAlt, "AltLeft"),
    SILENT(RightCtrl, "ControlRight"), SILENT(RightShift, "ShiftRight"), SILENT(RightAlt, "AltRight"),
};

#undef LETTER
#undef DIGIT
#undef FKEY
#undef MOVE
#undef PAD
#undef TYPES
#undef SILENT

// Holds no state; it makes each row a test of its own, so one wrong key does not hide behind
// another.
class EveryKey : public ::testing::TestWithParam<KeyRow> {};

// Writes kind:ASCII/scan, with the kind as its number. It must keep the same form as the overload
// for Bios below, since the two strings are compared with each other.
std::string Show(const KeyPress& press) {
  return std::to_string(static_cast<int>(press.What)) + ":" + std::to_string(press.Key.Ascii) + "/" +
         std::to_string(press.Key.Scan);
}
std::string Show(const Bios& bios) {
  return std::to_string(static_cast<int>(bios.What)) + ":" + std::to_string(bios.Ascii) + "/" + std::to_string(bios.Scan);
}

// Comparing strings checks kind, ASCII and scan code at once, and for all kinds, unlike the
// handwritten cases above. EXPECT rather than ASSERT lets one run show each modifier that is wrong
// for the key.
TEST_P(EveryKey, HasItsScanCodeItsBiosKeystrokesAndItsBrowserName) {
  const KeyRow& row = GetParam();
  EXPECT_EQ(PcScanCode(row.Key), row.Scan);
  EXPECT_EQ(Show(BiosKeyPress(row.Key, 0)), Show(row.Plain)) << "alone";
  EXPECT_EQ(Show(BiosKeyPress(row.Key, HeldShift)), Show(row.Shift)) << "with Shift";
  EXPECT_EQ(Show(BiosKeyPress(row.Key, HeldCtrl)), Show(row.Ctrl)) << "with Ctrl";
  EXPECT_EQ(Show(BiosKeyPress(row.Key, HeldAlt)), Show(row.Alt)) << "with Alt";
  // Only the keypad's digits and point differ here from the key alone: Keypad7 goes from the
  // keystroke (0, 71) to text with scan code 71, and Keypad5 from nothing to text with 76.
  EXPECT_EQ(Show(BiosKeyPress(row.Key, NumLockOn)), Show(row.NumLock)) << "with Num Lock";
  // NonUsHash has no browser name, and its nullptr must not reach the lookup or the message.
  if (row.DomCode) {
    EXPECT_EQ(UsbKeyOfDomCode(row.DomCode), row.Key) << row.DomCode;
  }
}

// CaseName builds the test names from the rows, and GoogleTest demands that they be unique, so two
// rows must not share a name.
INSTANTIATE_TEST_SUITE_P(KeyTable, EveryKey, ::testing::ValuesIn(KeyRows), test::CaseName<KeyRow>);

// The table above holds every key the PC keyboard has a place for: any other usage has no scan code.
TEST(PcKeyboard, AUsageOutsideTheKeyTableHasNoScanCode) {
  // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would never end.
  for (int usage = 0; usage <= 0xFF; ++usage) {
    const auto key = static_cast<UsbKey>(usage);
    // Looks for the key itself and not for its scan code, since rows such as LeftShift are in the
    // table with scan code 0; those are checked by EveryKey.
    const bool inTable = std::any_of(std::begin(KeyRows), std::end(KeyRows), [key](const KeyRow& row) { return row.Key == key; });
    if (!inTable) {
      // Catches a scan code given to a key that has no row, which the tests going row by row could
      // not notice.
      EXPECT_EQ(PcScanCode(key), 0) << "usage " << usage;
    }
  }
}

}  // namespace
}  // namespace zz
