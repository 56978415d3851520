/*
 * Turns SDL key presses and typed text into the keystrokes a PC's BIOS would buffer. Each press is
 * first given its PC scan code, then sorted by key and modifiers: some presses make a finished
 * keystroke at once, others only announce that text will follow. KeyTranslator joins the two
 * streams, remembering the last pressed key's scan code so that the characters arriving afterwards
 * can carry it. Press must therefore run before the Text it causes.
 */
#include "hosts/window/key_map.h"

#include <SDL_keycode.h>

#include <algorithm>
#include <iterator>
#include <string_view>

#include "platform/cp437.h"
#include "platform/keys.h"

namespace zz {

namespace {

// Keys of the typing block, by the character they type on a US keyboard: their scan codes come from
// the same table the typed characters take theirs from.
struct TypingKey {
  SDL_Scancode Key;
  char Character;
};
constexpr TypingKey TypingKeys[] = {
    {SDL_SCANCODE_MINUS, '-'},     {SDL_SCANCODE_EQUALS, '='},     {SDL_SCANCODE_LEFTBRACKET, '['},
    {SDL_SCANCODE_RIGHTBRACKET, ']'}, {SDL_SCANCODE_BACKSLASH, '\\'}, {SDL_SCANCODE_NONUSHASH, '\\'},
    {SDL_SCANCODE_SEMICOLON, ';'}, {SDL_SCANCODE_APOSTROPHE, '\''}, {SDL_SCANCODE_GRAVE, '`'},
    {SDL_SCANCODE_COMMA, ','},     {SDL_SCANCODE_PERIOD, '.'},     {SDL_SCANCODE_SLASH, '/'},
    {SDL_SCANCODE_SPACE, ' '},
};

struct OtherKey {
  SDL_Scancode Key;
  uint8_t Scan;
};
// Keypad digits share the scan codes of the cursor block, so MovementKey serves both. F11 and F12
// need their rows here because BiosKeyPress gives up on scan code 0 before it looks at function
// keys.
constexpr OtherKey OtherKeys[] = {
    {SDL_SCANCODE_ESCAPE, Scan::Escape},   {SDL_SCANCODE_BACKSPACE, Scan::Backspace},
    {SDL_SCANCODE_TAB, Scan::Tab},         {SDL_SCANCODE_RETURN, Scan::Enter},
    {SDL_SCANCODE_KP_ENTER, Scan::Enter},  {SDL_SCANCODE_F11, 87},
    {SDL_SCANCODE_F12, 88},                {SDL_SCANCODE_INSERT, Scan::Insert},
    {SDL_SCANCODE_DELETE, Scan::Delete},   {SDL_SCANCODE_HOME, Scan::Home},
    {SDL_SCANCODE_END, Scan::End},         {SDL_SCANCODE_PAGEUP, Scan::PageUp},
    {SDL_SCANCODE_PAGEDOWN, Scan::PageDown}, {SDL_SCANCODE_UP, Scan::Up},
    {SDL_SCANCODE_DOWN, Scan::Down},       {SDL_SCANCODE_LEFT, Scan::Left},
    {SDL_SCANCODE_RIGHT, Scan::Right},     {SDL_SCANCODE_KP_7, Scan::Home},
    {SDL_SCANCODE_KP_8, Scan::Up},         {SDL_SCANCODE_KP_9, Scan::PageUp},
    {SDL_SCANCODE_KP_MINUS, 74},           {SDL_SCANCODE_KP_4, Scan::Left},
    {SDL_SCANCODE_KP_5, 76},               {SDL_SCANCODE_KP_6, Scan::Right},
    {SDL_SCANCODE_KP_PLUS, 78},            {SDL_SCANCODE_KP_1, Scan::End},
    {SDL_SCANCODE_KP_2, Scan::Down},       {SDL_SCANCODE_KP_3, Scan::PageDown},
    {SDL_SCANCODE_KP_0, Scan::Insert},     {SDL_SCANCODE_KP_PERIOD, Scan::Delete},
    {SDL_SCANCODE_KP_DIVIDE, 53},          {SDL_SCANCODE_KP_MULTIPLY, 55},
    {SDL_SCANCODE_NONUSBACKSLASH, 86},
};

// Ctrl and Alt with the keys of the cursor block, as the BIOS reports them.
struct Movement {
  uint8_t Scan;
  uint8_t WithCtrl;
  uint8_t WithAlt;
};
constexpr Movement Movements[] = {
    {Scan::Home, 119, 151},   {Scan::Up, 141, 152},    {Scan::PageUp, 132, 153}, {Scan::Left, 115, 155},
    {Scan::Right, 116, 157},  {Scan::End, 117, 159},   {Scan::Down, 145, 160},   {Scan::PageDown, 118, 161},
    {Scan::Insert, 146, 162}, {Scan::Delete, 147, 163},
};

// SDL numbers keypad 1 to 9 and then 0 without a gap, so the range covers all ten digits.
bool IsKeypadDigitOrPoint(SDL_Scancode key) {
  return (key >= SDL_SCANCODE_KP_1 && key <= SDL_SCANCODE_KP_0) || key == SDL_SCANCODE_KP_PERIOD;
}

bool IsLetter(SDL_Scancode key) { return key >= SDL_SCANCODE_A && key <= SDL_SCANCODE_Z; }
// SDL places 0 after 9, as on the keyboard, so this range runs from 1 up to 0.
bool IsDigit(SDL_Scancode key) { return key >= SDL_SCANCODE_1 && key <= SDL_SCANCODE_0; }

// Keys that type a character without Ctrl or Alt.
bool Types(SDL_Scancode key) {
  // The keypad digits and point are left out on purpose: when they do not type, BiosKeyPress must
  // pass them on to MovementKey.
  return IsLetter(key) || IsDigit(key) || key == SDL_SCANCODE_KP_DIVIDE || key == SDL_SCANCODE_KP_MULTIPLY ||
         key == SDL_SCANCODE_KP_MINUS || key == SDL_SCANCODE_KP_PLUS || key == SDL_SCANCODE_NONUSBACKSLASH ||
         std::any_of(std::begin(TypingKeys), std::end(TypingKeys), [key](const TypingKey& k) { return k.Key == key; });
}

KeyPress Stroke(uint8_t ascii, uint8_t scan) { return {KeyPress::Kind::Keystroke, {ascii, scan}}; }

// Alt wins over Ctrl over Shift.
KeyPress FunctionKey(SDL_Scancode key, bool shift, bool ctrl, bool alt) {
  // Expects a key from F1 to F12; F3 gives 1 + 2 = 3.
  int number = key == SDL_SCANCODE_F11 ? 11 : key == SDL_SCANCODE_F12 ? 12 : 1 + (key - SDL_SCANCODE_F1);
  Modifier modifier = alt ? Modifier::Alt : ctrl ? Modifier::Ctrl : shift ? Modifier::Shift : Modifier::None;
  return Stroke(0, FunctionKeyScanCode(number, modifier));
}

KeyPress MovementKey(uint8_t scan, bool ctrl, bool alt) {
  // Shift alone changes nothing here: Left gives 75 plain or shifted, 115 with Ctrl, and 155 with
  // Alt even if Ctrl is held too.
  for (const Movement& movement : Movements)
    if (movement.Scan == scan) return Stroke(0, alt ? movement.WithAlt : ctrl ? movement.WithCtrl : scan);
  return {};  // keypad 5 without Num Lock
}

// Ctrl with a typing key: the letters give 1 to 26, a few others their control codes.
KeyPress CtrlKey(SDL_Scancode key, uint8_t scan) {
  // Must come before the letters, or Ctrl+C would be buffered as character 3 instead of ending the
  // program.
  if (key == SDL_SCANCODE_C) return {KeyPress::Kind::Break, {}};
  if (IsLetter(key)) return Stroke(static_cast<uint8_t>(key - SDL_SCANCODE_A + 1), scan);
  switch (key) {
    case SDL_SCANCODE_LEFTBRACKET: return Stroke(27, scan);
    case SDL_SCANCODE_BACKSLASH: return Stroke(28, scan);
    case SDL_SCANCODE_RIGHTBRACKET: return Stroke(29, scan);
    case SDL_SCANCODE_6: return Stroke(30, scan);
    case SDL_SCANCODE_MINUS: return Stroke(31, scan);
    case SDL_SCANCODE_SPACE: return Stroke(' ', scan);
    default: return {};
  }
}

// Alt with a typing key: letters give their scan code, the digit row 120 to 131.
KeyPress AltKey(SDL_Scancode key, uint8_t scan) {
  if (IsLetter(key)) return Stroke(0, scan);
  constexpr std::string_view digits = "1234567890";
  // The digit 0 is the last of SDL's row, so its index is 9, which is where the string has it.
  char c = IsDigit(key) ? digits[static_cast<size_t>(key - SDL_SCANCODE_1)]
           : key == SDL_SCANCODE_MINUS  ? '-'
           : key == SDL_SCANCODE_EQUALS ? '='
                                        : '\0';
  if (uint8_t altScan = AltNumberRowScanCode(c)) return Stroke(0, altScan);
  return {};
}

}  // namespace

uint8_t PcScanCode(SDL_Scancode key) {
  if (IsLetter(key)) return LetterScanCode(static_cast<char>('a' + (key - SDL_SCANCODE_A)));
  // The PC numbers the row from 2: key 1 gives 2, key 9 gives 10 and key 0 gives 11.
  if (IsDigit(key)) return static_cast<uint8_t>(2 + (key - SDL_SCANCODE_1));
  if (key >= SDL_SCANCODE_F1 && key <= SDL_SCANCODE_F10) return static_cast<uint8_t>(Scan::F1 + (key - SDL_SCANCODE_F1));
  for (const TypingKey& typing : TypingKeys)
    if (typing.Key == key) return ScanCodeOf(static_cast<uint8_t>(typing.Character));
  for (const OtherKey& other : OtherKeys)
    if (other.Key == key) return other.Scan;
  return 0;
}

KeyPress BiosKeyPress(SDL_Scancode key, uint16_t modifiers) {
  bool shift = (modifiers & KMOD_SHIFT) != 0;
  bool ctrl = (modifiers & KMOD_CTRL) != 0;
  bool alt = (modifiers & KMOD_LALT) != 0;
  bool numLock = (modifiers & KMOD_NUM) != 0;
  uint8_t scan = PcScanCode(key);
  // Keys without a PC scan code, lone modifiers among them, stop here and buffer nothing.
  if (scan == 0) return {};
  if ((key >= SDL_SCANCODE_F1 && key <= SDL_SCANCODE_F12)) return FunctionKey(key, shift, ctrl, alt);
  switch (key) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      // Tested before Ctrl, so Ctrl+Alt+Enter also switches the full screen.
      if (alt) return {KeyPress::Kind::FullScreen, {}};
      return Stroke(ctrl ? 10 : 13, Scan::Enter);
    case SDL_SCANCODE_ESCAPE: return Stroke(27, Scan::Escape);
    case SDL_SCANCODE_BACKSPACE: return Stroke(ctrl ? 127 : 8, Scan::Backspace);
    case SDL_SCANCODE_TAB: return shift ? Stroke(0, Scan::Tab) : Stroke(9, Scan::Tab);
    default: break;
  }
  // The keypad types its digits while Num Lock is on, Shift turning it round for the moment.
  if (IsKeypadDigitOrPoint(key) && numLock != shift && !ctrl && !alt) return {KeyPress::Kind::Text, {0, scan}};
  // Reached by the keypad digits only after the Num Lock test above, so with Ctrl or Alt held they
  // act as cursor keys even while Num Lock is on.
  if (!Types(key)) return MovementKey(scan, ctrl, alt);
  // For typing keys Ctrl wins over Alt, the reverse of the function and cursor keys.
  if (ctrl) return CtrlKey(key, scan);
  if (alt) return AltKey(key, scan);
  // The character stays 0 because only the text event knows what the player's layout types here.
  return {KeyPress::Kind::Text, {0, scan}};
}

KeyPress KeyTranslator::Press(SDL_Scancode key, uint16_t modifiers, std::vector<Keystroke>& out) {
  KeyPress press = BiosKeyPress(key, modifiers);
  typingKey_ = key;
  typingScan_ = press.Key.Scan;
  // Some systems still send the text of a key held with Alt; the BIOS has already read it otherwise.
  swallowText_ = press.What != KeyPress::Kind::Text;
  // Break and FullScreen put nothing into the buffer; the caller learns of them from the returned
  // press alone.
  if (press.What == KeyPress::Kind::Keystroke) out.push_back(press.Key);
  return press;
}

void KeyTranslator::Release(SDL_Scancode key) {
  // In fast typing the next key goes down before the last one is up: with A down, B down, A up,
  // the release of A must not forget B's scan code.
  if (key != typingKey_) return;
  typingKey_ = SDL_SCANCODE_UNKNOWN;
  typingScan_ = 0;
  swallowText_ = false;
}

void KeyTranslator::Text(std::string_view utf8, std::vector<Keystroke>& out) {
  if (swallowText_) return;
  size_t pos = 0;
  while (pos < utf8.size()) {
    auto character = DecodeUtf8(utf8, pos);
    // The loop does not move `pos` itself and relies on DecodeUtf8 to advance it, even where no
    // character comes out.
    if (!character) continue;
    auto code = UnicodeToCp437(*character);
    // Control codes are dropped, since Enter, Tab and the like were already buffered by Press.
    if (!code || *code < 0x20) continue;
    // With no key held, the scan code is derived from the character itself; otherwise all
    // characters of one text share the held key's.
    out.push_back({*code, typingScan_ != 0 ? typingScan_ : ScanCodeOf(*code)});
  }
}

}  // namespace zz
