/*
 * A ring: Push writes count_ places past head_, wrapping at Capacity, and Pop moves head_ on, so
 * keys leave in typing order.
 */
#include "platform/key_buffer.h"

namespace zz {

bool KeyBuffer::Push(Keystroke key) {
  if (count_ == Capacity) return false;
  keys_[(head_ + count_) % Capacity] = key;
  ++count_;
  return true;
}

std::optional<Keystroke> KeyBuffer::Pop() {
  if (count_ == 0) return std::nullopt;
  Keystroke key = keys_[head_];
  head_ = (head_ + 1) % Capacity;
  --count_;
  return key;
}

}  // namespace zz
