/*
 * Works out scan codes by position: a key's code is the first code of its row plus its index in
 * that row. Characters are looked up in the table, while function keys and Alt with the number row
 * are offset from a base code.
 */
#include "platform/keys.h"

#include <cctype>
#include <cstring>
#include <string_view>

namespace zz {

namespace {
// Scan codes of the main block, row by row as the keys lie on the keyboard.
struct KeyRow {
  const char* Plain;
  const char* Shifted;
  uint8_t FirstScan;
};
constexpr KeyRow Rows[] = {
    {"1234567890-=", "!@#$%^&*()_+", 2},
    {"qwertyuiop[]", "QWERTYUIOP{}", 16},
    {"asdfghjkl;'`", "ASDFGHJKL:\"~", 30},
    {"\\zxcvbnm,./", "|ZXCVBNM<>?", 43},
};
}  // namespace

uint8_t ScanCodeOf(uint8_t ascii) {
  switch (ascii) {
    case KeyCode::Escape: return Scan::Escape;
    case KeyCode::Backspace: return Scan::Backspace;
    case KeyCode::Tab: return Scan::Tab;
    case KeyCode::Enter: return Scan::Enter;
    case KeyCode::Space: return Scan::Space;
    default: break;
  }
  // Ctrl+A to Ctrl+Z type 1 to 26 and get their letter's code; 8, 9 and 13 have already left
  // through the switch.
  if (ascii >= 1 && ascii <= 26) return LetterScanCode(static_cast<char>('a' + ascii - 1));
  // 0 must leave here, since strchr would match it with a row's terminating NUL.
  if (ascii == 0 || ascii > 126) return 0;
  for (const auto& row : Rows) {
    // For 's', index 1 in the row that starts at 30, this gives 31.
    if (const char* at = std::strchr(row.Plain, ascii)) return static_cast<uint8_t>(row.FirstScan + (at - row.Plain));
    if (const char* at = std::strchr(row.Shifted, ascii)) return static_cast<uint8_t>(row.FirstScan + (at - row.Shifted));
  }
  return 0;
}

// Calls back into ScanCodeOf with a lower-case letter, which is above 26, so the two never recurse
// further.
uint8_t LetterScanCode(char letter) {
  if (!std::isalpha(static_cast<unsigned char>(letter))) return 0;
  return ScanCodeOf(static_cast<uint8_t>(std::tolower(static_cast<unsigned char>(letter))));
}

uint8_t FunctionKeyScanCode(int number, Modifier modifier) {
  bool low = number <= 10;  // F11 and F12 came later and are numbered apart
  // F12 with Shift: n is 1, and 135 + 1 gives 136.
  auto n = static_cast<uint8_t>(low ? number - 1 : number - 11);
  switch (modifier) {
    case Modifier::Shift: return static_cast<uint8_t>((low ? Scan::ShiftF1 : Scan::ShiftF11) + n);
    case Modifier::Ctrl: return static_cast<uint8_t>((low ? Scan::CtrlF1 : Scan::CtrlF11) + n);
    case Modifier::Alt: return static_cast<uint8_t>((low ? Scan::AltF1 : Scan::AltF11) + n);
    case Modifier::None: break;
  }
  return static_cast<uint8_t>((low ? Scan::F1 : Scan::F11) + n);
}

uint8_t AltNumberRowScanCode(char c) {
  constexpr std::string_view numberRow = "1234567890-=";
  size_t at = c == 0 ? std::string_view::npos : numberRow.find(c);
  return at == std::string_view::npos ? 0 : static_cast<uint8_t>(Scan::Alt1 + at);
}

}  // namespace zz
