/*
 * Finds the UsbKey for a browser's key name: letters, digits and function keys are computed from
 * the name's ending, the others looked up in NamedKeys. A name that fails one pattern falls
 * through to the next test, so "NumpadEnter" is refused as a keypad digit and then found in the
 * table. The arithmetic needs UsbKey to number each of these rows without gaps.
 */
#include "hosts/keyboard/dom_key_codes.h"

#include <cstdint>

namespace zz {

namespace {

struct Named {
  std::string_view Code;
  UsbKey Key;
};
// The keys outside the rows of letters, digits and function keys, whose names follow a pattern.
constexpr Named NamedKeys[] = {
    {"Enter", UsbKey::Enter},
    {"Escape", UsbKey::Escape},
    {"Backspace", UsbKey::Backspace},
    {"Tab", UsbKey::Tab},
    {"Space", UsbKey::Space},
    {"Minus", UsbKey::Minus},
    {"Equal", UsbKey::Equals},
    {"BracketLeft", UsbKey::LeftBracket},
    {"BracketRight", UsbKey::RightBracket},
    {"Backslash", UsbKey::Backslash},
    {"Semicolon", UsbKey::Semicolon},
    {"Quote", UsbKey::Apostrophe},
    {"Backquote", UsbKey::Grave},
    {"Comma", UsbKey::Comma},
    {"Period", UsbKey::Period},
    {"Slash", UsbKey::Slash},
    {"CapsLock", UsbKey::CapsLock},
    {"Insert", UsbKey::Insert},
    {"Home", UsbKey::Home},
    {"PageUp", UsbKey::PageUp},
    {"Delete", UsbKey::Delete},
    {"End", UsbKey::End},
    {"PageDown", UsbKey::PageDown},
    {"ArrowRight", UsbKey::Right},
    {"ArrowLeft", UsbKey::Left},
    {"ArrowDown", UsbKey::Down},
    {"ArrowUp", UsbKey::Up},
    {"NumLock", UsbKey::NumLock},
    {"NumpadDivide", UsbKey::KeypadDivide},
    {"NumpadMultiply", UsbKey::KeypadMultiply},
    {"NumpadSubtract", UsbKey::KeypadMinus},
    {"NumpadAdd", UsbKey::KeypadPlus},
    {"NumpadEnter", UsbKey::KeypadEnter},
    {"NumpadDecimal", UsbKey::KeypadPoint},
    {"IntlBackslash", UsbKey::NonUsBackslash},
    {"ContextMenu", UsbKey::Application},
    {"ControlLeft", UsbKey::LeftCtrl},
    {"ShiftLeft", UsbKey::LeftShift},
    {"AltLeft", UsbKey::LeftAlt},
    {"ControlRight", UsbKey::RightCtrl},
    {"ShiftRight", UsbKey::RightShift},
    {"AltRight", UsbKey::RightAlt},
};

// Does not check the range, so callers must keep `by` inside the row: F1 (0x3A) plus 11 is F12
// (0x45).
UsbKey Offset(UsbKey first, int by) { return static_cast<UsbKey>(static_cast<int>(first) + by); }

// The number a name ends in after `prefix`, from `low` to `high`; -1 for none.
int NumberAfter(std::string_view code, std::string_view prefix, int low, int high) {
  // At least one and at most two characters may follow the prefix, so the number stays below 100.
  if (!code.starts_with(prefix) || code.size() == prefix.size() || code.size() > prefix.size() + 2) return -1;
  int number = 0;
  for (char c : code.substr(prefix.size())) {
    if (c < '0' || c > '9') return -1;
    number = number * 10 + (c - '0');
  }
  // A leading zero is refused, so "F01" is not F1, while the single 0 of "Digit0" passes.
  if (code.size() == prefix.size() + 2 && code[prefix.size()] == '0') return -1;
  // "F13" parses as 13 but lies above 12, so it gives -1 and the name ends as Unknown.
  return number >= low && number <= high ? number : -1;
}

}  // namespace

UsbKey UsbKeyOfDomCode(std::string_view code) {
  if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z') return Offset(UsbKey::A, code[3] - 'A');
  // The digit row and the keypad both count 1 to 9 and then 0.
  if (int digit = NumberAfter(code, "Digit", 0, 9); digit >= 0)
    return digit == 0 ? UsbKey::Digit0 : Offset(UsbKey::Digit1, digit - 1);
  // "Numpad7" gives Keypad1 (0x59) plus 6, which is Keypad7 (0x5F).
  if (int digit = NumberAfter(code, "Numpad", 0, 9); digit >= 0)
    return digit == 0 ? UsbKey::Keypad0 : Offset(UsbKey::Keypad1, digit - 1);
  if (int number = NumberAfter(code, "F", 1, 12); number >= 0) return Offset(UsbKey::F1, number - 1);
  // The comparison is exact, capitals included.
  for (const Named& named : NamedKeys)
    if (named.Code == code) return named.Key;
  return UsbKey::Unknown;
}

}  // namespace zz
