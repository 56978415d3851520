/*
 * Carries text between UTF-8 and CP437 at run time, one character at a time, through the header's
 * table and decoder.
 */
#include "platform/cp437.h"

namespace zz {

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    // For example ü, 0xFC, becomes 0xC3 0xBC: the upper bits are 3, the lower six 0x3C.
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string Cp437FromUtf8(std::string_view utf8) {
  std::string out;
  size_t pos = 0;
  while (pos < utf8.size()) {
    // Moves `pos` by at least one byte even on malformed input, so the loop ends; such input gives
    // '?' too.
    auto c = DecodeUtf8(utf8, pos);
    auto code = c ? UnicodeToCp437(*c) : std::nullopt;
    out += static_cast<char>(code ? *code : '?');
  }
  return out;
}

std::string Utf8FromCp437(std::string_view cp437) {
  std::string out;
  for (char c : cp437) AppendUtf8(out, Cp437ToUnicode(static_cast<uint8_t>(c)));
  return out;
}

}  // namespace zz
