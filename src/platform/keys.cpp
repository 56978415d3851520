#include "platform/keys.h"

#include <cctype>
#include <cstring>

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
  if (ascii >= 1 && ascii <= 26) return LetterScanCode(static_cast<char>('a' + ascii - 1));
  if (ascii == 0 || ascii > 126) return 0;
  for (const auto& row : Rows) {
    if (const char* at = std::strchr(row.Plain, ascii)) return static_cast<uint8_t>(row.FirstScan + (at - row.Plain));
    if (const char* at = std::strchr(row.Shifted, ascii)) return static_cast<uint8_t>(row.FirstScan + (at - row.Shifted));
  }
  return 0;
}

uint8_t LetterScanCode(char letter) {
  if (!std::isalpha(static_cast<unsigned char>(letter))) return 0;
  return ScanCodeOf(static_cast<uint8_t>(std::tolower(static_cast<unsigned char>(letter))));
}

}  // namespace zz
