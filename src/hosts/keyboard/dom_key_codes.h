// The browser's names of the keys by their place (KeyboardEvent.code, "KeyA", "ArrowUp", ...).
#pragma once

#include <string_view>

#include "hosts/keyboard/pc_keyboard.h"

namespace zz {

// The key a KeyboardEvent.code names; UsbKey::Unknown for one the PC keyboard has no place for.
UsbKey UsbKeyOfDomCode(std::string_view code);

}  // namespace zz
