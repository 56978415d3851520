// The PC keyboard behind the window: SDL's keys to PC scan codes and to what the BIOS puts in its
// buffer, and typed text of any keyboard layout to code page 437 with the scan code of its key.
#pragma once

#include <SDL_keyboard.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/key_buffer.h"

namespace zz {

// The PC scan code of the key in this place of the keyboard (0 for a key the PC did not have).
uint8_t PcScanCode(SDL_Scancode key);

// What a key press means to the BIOS.
struct KeyPress {
  enum class Kind : uint8_t {
    Nothing,     // a key the BIOS buffers nothing for (a lone Shift, keypad 5 without Num Lock, ...)
    Keystroke,   // `Key` goes into the buffer
    Text,        // the key types: its characters come as text, with scan code `Key.Scan`
    Break,       // Ctrl+C: the program ends at once
    FullScreen,  // Alt+Enter: the window's business, not the program's
  };
  Kind What = Kind::Nothing;
  Keystroke Key;
};

// Shift, Ctrl, Alt (the left one: the right one is AltGr on many layouts and types), Num Lock.
KeyPress BiosKeyPress(SDL_Scancode key, uint16_t modifiers);

// Follows the key presses and the text they type, and turns both into the BIOS's keystrokes.
class KeyTranslator {
 public:
  // A key went down (or repeats); keystrokes it makes at once are appended.
  KeyPress Press(SDL_Scancode key, uint16_t modifiers, std::vector<Keystroke>& out);
  void Release(SDL_Scancode key);
  // Text typed (UTF-8): each character code page 437 has, with the scan code of the key that typed
  // it; characters it lacks are dropped.
  void Text(std::string_view utf8, std::vector<Keystroke>& out);

 private:
  SDL_Scancode typingKey_ = SDL_SCANCODE_UNKNOWN;  // the key whose text is expected
  uint8_t typingScan_ = 0;
  bool swallowText_ = false;  // the key was read as Ctrl/Alt combination: its text is not typed
};

}  // namespace zz
