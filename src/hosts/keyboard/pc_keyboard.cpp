/*
 * Works out what a key press means to the BIOS and gives typed text the scan code of its key.
 * BiosKeyPress takes the scan code from PcScanCode, settles function keys and a few fixed keys,
 * then keypad digits and movement keys, then Ctrl and Alt combinations; what remains is Text.
 * KeyTranslator::Press appends finished keystrokes at once and remembers the key, so the matching
 * Text call must come after its Press and before its Release. A new Press replaces the remembered
 * key.
 */
#include "hosts/keyboard/pc_keyboard.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "platform/cp437.h"
#include "platform/keys.h"

namespace zz {

namespace {

// How many places apart two keys of one row are.
int operator-(UsbKey a, UsbKey b) { return static_cast<int>(a) - static_cast<int>(b); }

// Keys of the typing block, by the character they type on a US keyboard: their scan codes come from
// the same table the typed characters take theirs from.
struct TypingKey {
  UsbKey Key;
  char Character;
};
// Backslash and NonUsHash share a character and therefore a scan code.
constexpr TypingKey TypingKeys[] = {
    {UsbKey::Minus, '-'},     {UsbKey::Equals, '='},     {UsbKey::LeftBracket, '['},
    {UsbKey::RightBracket, ']'}, {UsbKey::Backslash, '\\'}, {UsbKey::NonUsHash, '\\'},
    {UsbKey::Semicolon, ';'}, {UsbKey::Apostrophe, '\''}, {UsbKey::Grave, '`'},
    {UsbKey::Comma, ','},     {UsbKey::Period, '.'},     {UsbKey::Slash, '/'},
    {UsbKey::Space, ' '},
};

struct OtherKey {
  UsbKey Key;
  uint8_t Scan;
};
// Keypad digits carry the scan codes of the cursor block, so one Movements row serves both:
// Keypad7 and Home are the same key to MovementKey.
constexpr OtherKey OtherKeys[] = {
    {UsbKey::Escape, Scan::Escape},   {UsbKey::Backspace, Scan::Backspace},
    {UsbKey::Tab, Scan::Tab},         {UsbKey::Enter, Scan::Enter},
    {UsbKey::KeypadEnter, Scan::Enter},  {UsbKey::F11, 87},
    {UsbKey::F12, 88},                {UsbKey::Insert, Scan::Insert},
    {UsbKey::Delete, Scan::Delete},   {UsbKey::Home, Scan::Home},
    {UsbKey::End, Scan::End},         {UsbKey::PageUp, Scan::PageUp},
    {UsbKey::PageDown, Scan::PageDown}, {UsbKey::Up, Scan::Up},
    {UsbKey::Down, Scan::Down},       {UsbKey::Left, Scan::Left},
    {UsbKey::Right, Scan::Right},     {UsbKey::Keypad7, Scan::Home},
    {UsbKey::Keypad8, Scan::Up},         {UsbKey::Keypad9, Scan::PageUp},
    {UsbKey::KeypadMinus, 74},           {UsbKey::Keypad4, Scan::Left},
    {UsbKey::Keypad5, 76},               {UsbKey::Keypad6, Scan::Right},
    {UsbKey::KeypadPlus, 78},            {UsbKey::Keypad1, Scan::End},
    {UsbKey::Keypad2, Scan::Down},       {UsbKey::Keypad3, Scan::PageDown},
    {UsbKey::Keypad0, Scan::Insert},     {UsbKey::KeypadPoint, Scan::Delete},
    {UsbKey::KeypadDivide, 53},          {UsbKey::KeypadMultiply, 55},
    {UsbKey::NonUsBackslash, 86},
};

// Ctrl and Alt with the keys of the cursor block, as the BIOS reports them.
struct Movement {
  // Scan is the plain code to look up; the other two replace it in the keystroke, with character
  // 0. Ctrl+Left gives 0 and 115.
  uint8_t Scan;
  uint8_t WithCtrl;
  uint8_t WithAlt;
};
constexpr Movement Movements[] = {
    {Scan::Home, 119, 151},   {Scan::Up, 141, 152},    {Scan::PageUp, 132, 153}, {Scan::Left, 115, 155},
    {Scan::Right, 116, 157},  {Scan::End, 117, 159},   {Scan::Down, 145, 160},   {Scan::PageDown, 118, 161},
    {Scan::Insert, 146, 162}, {Scan::Delete, 147, 163},
};

bool IsKeypadDigitOrPoint(UsbKey key) {
  return (key >= UsbKey::Keypad1 && key <= UsbKey::Keypad0) || key == UsbKey::KeypadPoint;
}

bool IsLetter(UsbKey key) { return key >= UsbKey::A && key <= UsbKey::Z; }
// Digit0 comes after Digit9 in UsbKey, so this range holds all ten digits.
bool IsDigit(UsbKey key) { return key >= UsbKey::Digit1 && key <= UsbKey::Digit0; }

// Keys that type a character without Ctrl or Alt.
bool Types(UsbKey key) {
  // Keypad digits are left out on purpose of the order in BiosKeyPress: those that do not type as
  // digits must reach MovementKey.
  return IsLetter(key) || IsDigit(key) || key == UsbKey::KeypadDivide || key == UsbKey::KeypadMultiply ||
         key == UsbKey::KeypadMinus || key == UsbKey::KeypadPlus || key == UsbKey::NonUsBackslash ||
         std::any_of(std::begin(TypingKeys), std::end(TypingKeys), [key](const TypingKey& k) { return k.Key == key; });
}

KeyPress Stroke(uint8_t ascii, uint8_t scan) { return {KeyPress::Kind::Keystroke, {ascii, scan}}; }

// Alt wins over Ctrl over Shift.
KeyPress FunctionKey(UsbKey key, bool shift, bool ctrl, bool alt) {
  int number = key == UsbKey::F11 ? 11 : key == UsbKey::F12 ? 12 : 1 + (key - UsbKey::F1);
  Modifier modifier = alt ? Modifier::Alt : ctrl ? Modifier::Ctrl : shift ? Modifier::Shift : Modifier::None;
  return Stroke(0, FunctionKeyScanCode(number, modifier));
}

KeyPress MovementKey(uint8_t scan, bool ctrl, bool alt) {
  // Alt wins where Ctrl is held too.
  for (const Movement& movement : Movements)
    if (movement.Scan == scan) return Stroke(0, alt ? movement.WithAlt : ctrl ? movement.WithCtrl : scan);
  return {};  // keypad 5 without Num Lock
}

// Ctrl with a typing key: the letters give 1 to 26, a few others their control codes.
KeyPress CtrlKey(UsbKey key, uint8_t scan) {
  // Must come before the letter rule, which would make Ctrl+C an ordinary keystroke with code 3.
  if (key == UsbKey::C) return {KeyPress::Kind::Break, {}};
  // Ctrl+D gives 0x07 - 0x04 + 1 = 4.
  if (IsLetter(key)) return Stroke(static_cast<uint8_t>(key - UsbKey::A + 1), scan);
  switch (key) {
    case UsbKey::LeftBracket: return Stroke(27, scan);
    case UsbKey::Backslash: return Stroke(28, scan);
    case UsbKey::RightBracket: return Stroke(29, scan);
    case UsbKey::Digit6: return Stroke(30, scan);
    case UsbKey::Minus: return Stroke(31, scan);
    case UsbKey::Space: return Stroke(' ', scan);
    default: return {};
  }
}

// Alt with a typing key: letters give their scan code, the digit row 120 to 131.
KeyPress AltKey(UsbKey key, uint8_t scan) {
  if (IsLetter(key)) return Stroke(0, scan);
  constexpr std::string_view digits = "1234567890";
  // The string follows the order of the keys: Digit0 is 9 places after Digit1 and picks the '0' at
  // the end.
  char c = IsDigit(key) ? digits[static_cast<size_t>(key - UsbKey::Digit1)]
           : key == UsbKey::Minus  ? '-'
           : key == UsbKey::Equals ? '='
                                        : '\0';
  // A scan code of 0 means the combination puts nothing in the buffer.
  if (uint8_t altScan = AltNumberRowScanCode(c)) return Stroke(0, altScan);
  return {};
}

}  // namespace

uint8_t PcScanCode(UsbKey key) {
  if (IsLetter(key)) return LetterScanCode(static_cast<char>('a' + (key - UsbKey::A)));
  // Digit1 gives 2 and Digit0, the last of the row, 11.
  if (IsDigit(key)) return static_cast<uint8_t>(2 + (key - UsbKey::Digit1));
  // Stops at F10, because F11 and F12 do not follow on from it; OtherKeys holds their codes.
  if (key >= UsbKey::F1 && key <= UsbKey::F10) return static_cast<uint8_t>(Scan::F1 + (key - UsbKey::F1));
  for (const TypingKey& typing : TypingKeys)
    if (typing.Key == key) return ScanCodeOf(static_cast<uint8_t>(typing.Character));
  for (const OtherKey& other : OtherKeys)
    if (other.Key == key) return other.Scan;
  return 0;
}

KeyPress BiosKeyPress(UsbKey key, uint8_t modifiers) {
  bool shift = (modifiers & HeldShift) != 0;
  bool ctrl = (modifiers & HeldCtrl) != 0;
  bool alt = (modifiers & HeldAlt) != 0;
  bool numLock = (modifiers & NumLockOn) != 0;
  uint8_t scan = PcScanCode(key);
  // Lone modifiers and lock keys are in no table and end here.
  if (scan == 0) return {};
  if ((key >= UsbKey::F1 && key <= UsbKey::F12)) return FunctionKey(key, shift, ctrl, alt);
  switch (key) {
    case UsbKey::Enter:
    case UsbKey::KeypadEnter:
      if (alt) return {KeyPress::Kind::FullScreen, {}};
      return Stroke(ctrl ? 10 : 13, Scan::Enter);
    case UsbKey::Escape: return Stroke(27, Scan::Escape);
    case UsbKey::Backspace: return Stroke(ctrl ? 127 : 8, Scan::Backspace);
    case UsbKey::Tab: return shift ? Stroke(0, Scan::Tab) : Stroke(9, Scan::Tab);
    default: break;
  }
  // The keypad types its digits while Num Lock is on, Shift turning it round for the moment.
  if (IsKeypadDigitOrPoint(key) && numLock != shift && !ctrl && !alt) return {KeyPress::Kind::Text, {0, scan}};
  // A keypad digit gets here when Num Lock and Shift cancel out or Ctrl or Alt is held. With Num
  // Lock on, Shift+Keypad7 acts as Home.
  if (!Types(key)) return MovementKey(scan, ctrl, alt);
  // With Ctrl and Alt both held, Ctrl wins for typing keys, unlike function and movement keys.
  if (ctrl) return CtrlKey(key, scan);
  if (alt) return AltKey(key, scan);
  // The character stays 0 here, since the layout decides it; KeyTranslator::Text supplies it.
  return {KeyPress::Kind::Text, {0, scan}};
}

KeyPress KeyTranslator::Press(UsbKey key, uint8_t modifiers, std::vector<Keystroke>& out) {
  KeyPress press = BiosKeyPress(key, modifiers);
  typingKey_ = key;
  typingScan_ = press.Key.Scan;
  // Some systems still send the text of a key held with Alt; the BIOS has already read it otherwise.
  swallowText_ = press.What != KeyPress::Kind::Text;
  // Break and FullScreen add nothing to `out`; the caller learns of them from the returned press.
  if (press.What == KeyPress::Kind::Keystroke) out.push_back(press.Key);
  return press;
}

void KeyTranslator::Release(UsbKey key) {
  // With overlapping keys, A down, B down, A up, the state belongs to B and must survive the
  // release of A.
  if (key != typingKey_) return;
  typingKey_ = UsbKey::Unknown;
  typingScan_ = 0;
  swallowText_ = false;
}

void KeyTranslator::Text(std::string_view utf8, std::vector<Keystroke>& out) {
  if (swallowText_) return;
  size_t pos = 0;
  while (pos < utf8.size()) {
    // The loop ends only if DecodeUtf8 moves `pos` on, even where it yields no character.
    auto character = DecodeUtf8(utf8, pos);
    if (!character) continue;
    auto code = UnicodeToCp437(*character);
    if (!code || *code < 0x20) continue;
    // Text that comes with no key remembered takes the scan code of its own character.
    out.push_back({*code, typingScan_ != 0 ? typingScan_ : ScanCodeOf(*code)});
  }
}

}  // namespace zz
