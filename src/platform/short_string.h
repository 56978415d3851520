// Length-prefixed texts of a fixed capacity, as the records store them: a length byte, then the bytes.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zz {

template <size_t Capacity>
struct ShortString {
  uint8_t Length = 0;  // as stored; a damaged file may hold more than Capacity
  std::array<uint8_t, Capacity> Chars{};

  // The number of characters that count: the length byte, clamped to the capacity.
  size_t Size() const { return std::min<size_t>(Length, Capacity); }
  std::string Text() const { return std::string(Chars.begin(), Chars.begin() + Size()); }
  // Stores up to Capacity bytes of `text`; the bytes after it keep what they held.
  void Assign(std::string_view text) {
    Length = static_cast<uint8_t>(std::min(text.size(), Capacity));
    std::copy_n(text.begin(), Length, Chars.begin());
  }
  bool operator==(std::string_view text) const { return Text() == text; }
};

}  // namespace zz
