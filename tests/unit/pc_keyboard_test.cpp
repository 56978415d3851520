// What a host that reads keys by their place makes of the keys pressed and the text typed: PC scan codes, the BIOS's ASCII
// with Shift, Ctrl, Alt and Num Lock, and typed characters of any layout in code page 437.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/keyboard/dom_key_codes.h"
#include "hosts/keyboard/pc_keyboard.h"

namespace zz {
namespace {

using Kind = KeyPress::Kind;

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
  for (const Case& c : cases) EXPECT_EQ(PcScanCode(c.Key), c.Scan) << static_cast<int>(c.Key);
}

TEST(PcKeyboard, KeyPressesAsTheBiosBuffersThem) {
  struct Case {
    const char* What;
    UsbKey Key;
    uint8_t Modifiers;
    Kind What_;
    uint8_t Ascii, Scan;
  };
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
    if (press.What == Kind::Keystroke || press.What == Kind::Text) {
      EXPECT_EQ(press.Key.Ascii, c.Ascii) << c.What;
      EXPECT_EQ(press.Key.Scan, c.Scan) << c.What;
    }
  }
}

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
  const char* Text;
  std::vector<Keystroke> Keys;
};

TEST(PcKeyboard, TypedTextOfAnyLayoutInCodePage437WithTheScanCodeOfItsKey) {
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
    KeyTranslator translator;
    std::vector<Keystroke> keys;
    if (c.Key != UsbKey::Unknown) translator.Press(c.Key, c.Modifiers, keys);
    translator.Text(c.Text, keys);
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
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UsbKeyOfDomCode(c.Code), c.Key) << c.Code;
    EXPECT_EQ(PcScanCode(UsbKeyOfDomCode(c.Code)), c.Scan) << c.Code;
  }
}

}  // namespace
}  // namespace zz
