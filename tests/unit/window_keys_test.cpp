// What the window makes of the keys pressed and the text typed: PC scan codes, the BIOS's ASCII
// with Shift, Ctrl, Alt and Num Lock, and typed characters of any layout in code page 437.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/window/key_map.h"

namespace zz {
namespace {

using Kind = KeyPress::Kind;

// Checks in three layers how key events become PC keystrokes. PcScanCode gives the number of a
// key's place, BiosKeyPress sorts a press with its modifiers into a kind and, where one is due, an
// ASCII and scan code pair, and KeyTranslator joins a press with the text the layout made of it.
// The tests walk through tables of cases. The last one sends press, text and release through a
// translator in that order and compares the keystrokes gathered in one list.
TEST(WindowKeys, KeysHaveTheScanCodesOfTheirPlaceOnThePcKeyboard) {
  struct Case {
    SDL_Scancode Key;
    uint8_t Scan;
  };
  const Case cases[] = {
      {SDL_SCANCODE_ESCAPE, 1},  {SDL_SCANCODE_1, 2},           {SDL_SCANCODE_0, 11},     {SDL_SCANCODE_MINUS, 12},
      {SDL_SCANCODE_Q, 16},      {SDL_SCANCODE_Y, 21},          {SDL_SCANCODE_A, 30},     {SDL_SCANCODE_APOSTROPHE, 40},
      {SDL_SCANCODE_GRAVE, 41},  {SDL_SCANCODE_BACKSLASH, 43},  {SDL_SCANCODE_Z, 44},     {SDL_SCANCODE_M, 50},
      {SDL_SCANCODE_SLASH, 53},  {SDL_SCANCODE_SPACE, 57},      {SDL_SCANCODE_F1, 59},    {SDL_SCANCODE_F10, 68},
      {SDL_SCANCODE_F11, 87},    {SDL_SCANCODE_KP_7, 71},       {SDL_SCANCODE_KP_5, 76},  {SDL_SCANCODE_KP_0, 82},
      {SDL_SCANCODE_LEFT, 75},   {SDL_SCANCODE_NONUSBACKSLASH, 86}, {SDL_SCANCODE_LSHIFT, 0}, {SDL_SCANCODE_APPLICATION, 0},
  };
  // A key without a PC code here must give 0, as left Shift and the Application key do in the
  // table. The key's name is added to a failure because the scan code alone would not tell which
  // row broke.
  for (const Case& c : cases) EXPECT_EQ(PcScanCode(c.Key), c.Scan) << SDL_GetScancodeName(c.Key);
}

// Pins down what a press means before any text arrives. Keystroke is complete by itself, Text
// leaves the character to the text that follows, and Break, FullScreen and Nothing carry no key.
TEST(WindowKeys, KeyPressesAsTheBiosBuffersThem) {
  struct Case {
    const char* What;
    SDL_Scancode Key;
    uint16_t Modifiers;
    Kind What_;
    // For Kind::Text the table expects Ascii 0, since the character is not known yet at the press,
    // while Scan already holds the key's place.
    uint8_t Ascii, Scan;
  };
  // The code buffered is not always the key's place. F1 is 59 alone, but the shifted function keys
  // run from 84, those with Ctrl from 94 and those with Alt from 104, so Shift+F2 gives 85 and
  // Ctrl+F10 gives 103. On the keypad digits, Shift and Num Lock cancel each other: either one
  // alone makes text, both or neither make the cursor key.
  const Case cases[] = {
      {"Enter", SDL_SCANCODE_RETURN, 0, Kind::Keystroke, 13, 28},
      {"keypad Enter", SDL_SCANCODE_KP_ENTER, KMOD_NUM, Kind::Keystroke, 13, 28},
      {"Ctrl+Enter", SDL_SCANCODE_RETURN, KMOD_LCTRL, Kind::Keystroke, 10, 28},
      {"Alt+Enter", SDL_SCANCODE_RETURN, KMOD_LALT, Kind::FullScreen, 0, 0},
      {"Esc", SDL_SCANCODE_ESCAPE, 0, Kind::Keystroke, 27, 1},
      {"Backspace", SDL_SCANCODE_BACKSPACE, 0, Kind::Keystroke, 8, 14},
      {"Ctrl+Backspace", SDL_SCANCODE_BACKSPACE, KMOD_RCTRL, Kind::Keystroke, 127, 14},
      {"Tab", SDL_SCANCODE_TAB, 0, Kind::Keystroke, 9, 15},
      {"Shift+Tab", SDL_SCANCODE_TAB, KMOD_LSHIFT, Kind::Keystroke, 0, 15},
      {"F1", SDL_SCANCODE_F1, 0, Kind::Keystroke, 0, 59},
      {"Shift+F2", SDL_SCANCODE_F2, KMOD_RSHIFT, Kind::Keystroke, 0, 85},
      {"Ctrl+F10", SDL_SCANCODE_F10, KMOD_LCTRL, Kind::Keystroke, 0, 103},
      {"Alt+F1", SDL_SCANCODE_F1, KMOD_LALT, Kind::Keystroke, 0, 104},
      {"F11", SDL_SCANCODE_F11, 0, Kind::Keystroke, 0, 133},
      {"Alt+F12", SDL_SCANCODE_F12, KMOD_LALT, Kind::Keystroke, 0, 140},
      {"Up", SDL_SCANCODE_UP, 0, Kind::Keystroke, 0, 72},
      {"Up with Num Lock", SDL_SCANCODE_UP, KMOD_NUM, Kind::Keystroke, 0, 72},
      {"Ctrl+Left", SDL_SCANCODE_LEFT, KMOD_LCTRL, Kind::Keystroke, 0, 115},
      {"Ctrl+PgUp", SDL_SCANCODE_PAGEUP, KMOD_LCTRL, Kind::Keystroke, 0, 132},
      {"Alt+Down", SDL_SCANCODE_DOWN, KMOD_LALT, Kind::Keystroke, 0, 160},
      {"Del", SDL_SCANCODE_DELETE, 0, Kind::Keystroke, 0, 83},
      {"keypad 8 without Num Lock", SDL_SCANCODE_KP_8, 0, Kind::Keystroke, 0, 72},
      {"keypad 8 with Num Lock", SDL_SCANCODE_KP_8, KMOD_NUM, Kind::Text, 0, 72},
      {"Shift+keypad 8 with Num Lock", SDL_SCANCODE_KP_8, KMOD_NUM | KMOD_LSHIFT, Kind::Keystroke, 0, 72},
      {"Shift+keypad 1 without Num Lock", SDL_SCANCODE_KP_1, KMOD_LSHIFT, Kind::Text, 0, 79},
      {"keypad 5 without Num Lock", SDL_SCANCODE_KP_5, 0, Kind::Nothing, 0, 0},
      {"keypad point without Num Lock", SDL_SCANCODE_KP_PERIOD, 0, Kind::Keystroke, 0, 83},
      {"keypad minus", SDL_SCANCODE_KP_MINUS, 0, Kind::Text, 0, 74},
      {"a", SDL_SCANCODE_A, 0, Kind::Text, 0, 30},
      {"Shift+a with Caps Lock", SDL_SCANCODE_A, KMOD_LSHIFT | KMOD_CAPS, Kind::Text, 0, 30},
      {"AltGr+q", SDL_SCANCODE_Q, KMOD_RALT, Kind::Text, 0, 16},
      {"space", SDL_SCANCODE_SPACE, 0, Kind::Text, 0, 57},
      {"Ctrl+A", SDL_SCANCODE_A, KMOD_LCTRL, Kind::Keystroke, 1, 30},
      {"Ctrl+Z with Caps Lock", SDL_SCANCODE_Z, KMOD_RCTRL | KMOD_CAPS, Kind::Keystroke, 26, 44},
      {"Ctrl+[", SDL_SCANCODE_LEFTBRACKET, KMOD_LCTRL, Kind::Keystroke, 27, 26},
      {"Ctrl+1", SDL_SCANCODE_1, KMOD_LCTRL, Kind::Nothing, 0, 0},
      {"Ctrl+C", SDL_SCANCODE_C, KMOD_LCTRL, Kind::Break, 0, 0},
      {"Alt+D", SDL_SCANCODE_D, KMOD_LALT, Kind::Keystroke, 0, 32},
      {"Alt+Shift+D", SDL_SCANCODE_D, KMOD_LALT | KMOD_LSHIFT, Kind::Keystroke, 0, 32},
      {"Alt+1", SDL_SCANCODE_1, KMOD_LALT, Kind::Keystroke, 0, 120},
      {"Alt+=", SDL_SCANCODE_EQUALS, KMOD_LALT, Kind::Keystroke, 0, 131},
      {"Alt+,", SDL_SCANCODE_COMMA, KMOD_LALT, Kind::Nothing, 0, 0},
      {"Shift alone", SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, Kind::Nothing, 0, 0},
      {"Caps Lock", SDL_SCANCODE_CAPSLOCK, 0, Kind::Nothing, 0, 0},
  };
  for (const Case& c : cases) {
    KeyPress press = BiosKeyPress(c.Key, c.Modifiers);
    EXPECT_EQ(press.What, c.What_) << c.What;
    // The zeros in the rows for Nothing, Break and FullScreen are fillers and are not compared, so
    // these kinds may leave any value in Key.
    if (press.What == Kind::Keystroke || press.What == Kind::Text) {
      EXPECT_EQ(press.Key.Ascii, c.Ascii) << c.What;
      EXPECT_EQ(press.Key.Scan, c.Scan) << c.What;
    }
  }
}

// Writes the keystrokes as decimal pairs, so that ä on key 40 reads "(132,40)". Comparing these
// strings checks number, order and both codes at once, and a failure prints both lists in readable
// form.
std::string Show(const std::vector<Keystroke>& keys) {
  std::string out;
  for (const auto& key : keys) out += "(" + std::to_string(key.Ascii) + "," + std::to_string(key.Scan) + ")";
  return out;
}

// One key press and the text the layout made of it, as the window gets them.
struct Typing {
  const char* What;
  SDL_Scancode Key;  // SDL_SCANCODE_UNKNOWN: text without a key, as an input method sends it
  uint16_t Modifiers;
  const char* Text;
  // What press and text together must yield, in order. An empty list means that nothing may reach
  // the program, as for a character that code page 437 lacks.
  std::vector<Keystroke> Keys;
};

TEST(WindowKeys, TypedTextOfAnyLayoutInCodePage437WithTheScanCodeOfItsKey) {
  // The character comes from the text and the scan code from the key's place: a German z is typed
  // on the key SDL calls Y and so gives 21, not the 44 of the Z key. With Alt+x the press already
  // gives 0 and 45, so the text that still comes must not add a second keystroke. Of "´s" just the
  // s remains.
  const Typing cases[] = {
      {"a", SDL_SCANCODE_A, 0, "a", {{'a', 30}}},
      {"German z", SDL_SCANCODE_Y, 0, "z", {{'z', 21}}},
      {"German ä", SDL_SCANCODE_APOSTROPHE, 0, "ä", {{0x84, 40}}},
      {"German Ö", SDL_SCANCODE_SEMICOLON, KMOD_LSHIFT, "Ö", {{0x99, 39}}},
      {"German ß", SDL_SCANCODE_MINUS, 0, "ß", {{0xE1, 12}}},
      {"AltGr+q on a German keyboard", SDL_SCANCODE_Q, KMOD_RALT, "@", {{'@', 16}}},
      {"é after a dead key", SDL_SCANCODE_E, 0, "é", {{0x82, 18}}},
      {"a dead key that found no partner", SDL_SCANCODE_S, 0, "´s", {{'s', 31}}},
      {"keypad 7 with Num Lock", SDL_SCANCODE_KP_7, KMOD_NUM, "7", {{'7', 71}}},
      {"a character code page 437 lacks", SDL_SCANCODE_E, KMOD_RALT, "€", {}},
      {"Alt+x whose text still comes", SDL_SCANCODE_X, KMOD_LALT, "x", {{0, 45}}},
      {"Ctrl+B", SDL_SCANCODE_B, KMOD_LCTRL, "", {{2, 48}}},
      {"text from an input method", SDL_SCANCODE_UNKNOWN, 0, "Ü?", {{0x9A, 0}, {'?', 53}}},
  };
  for (const Typing& c : cases) {
    // A new translator for each case keeps a key remembered from one row from lending its scan
    // code to the text of the next.
    KeyTranslator translator;
    std::vector<Keystroke> keys;
    // The press goes first because the text carries no key of its own and takes its scan code from
    // the key pressed before it. Without a key, as in the last row, Ü gets scan code 0 and the
    // question mark gets 53, the place of the slash key.
    if (c.Key != SDL_SCANCODE_UNKNOWN) translator.Press(c.Key, c.Modifiers, keys);
    translator.Text(c.Text, keys);
    if (c.Key != SDL_SCANCODE_UNKNOWN) translator.Release(c.Key);
    EXPECT_EQ(Show(keys), Show(c.Keys)) << c.What;
  }
}

}  // namespace
}  // namespace zz
