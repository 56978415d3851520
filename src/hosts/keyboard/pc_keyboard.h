// The PC keyboard behind a host that gets keys by their place on the keyboard (a window, a browser):
// the key to its PC scan code and to what the BIOS puts in its buffer, and typed text of any keyboard
// layout to code page 437 with the scan code of its key.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/key_buffer.h"

namespace zz {

// A key by its place on the keyboard, as its USB HID usage (keyboard page) names it: SDL's scancodes
// and the browser's KeyboardEvent.code both name keys this way.
enum class UsbKey : uint16_t {
  Unknown = 0x00,
  A = 0x04, B = 0x05, C = 0x06, D = 0x07, E = 0x08, F = 0x09, G = 0x0A, H = 0x0B, I = 0x0C,
  J = 0x0D, K = 0x0E, L = 0x0F, M = 0x10, N = 0x11, O = 0x12, P = 0x13, Q = 0x14, R = 0x15,
  S = 0x16, T = 0x17, U = 0x18, V = 0x19, W = 0x1A, X = 0x1B, Y = 0x1C, Z = 0x1D,
  Digit1 = 0x1E, Digit2 = 0x1F, Digit3 = 0x20, Digit4 = 0x21, Digit5 = 0x22,
  Digit6 = 0x23, Digit7 = 0x24, Digit8 = 0x25, Digit9 = 0x26, Digit0 = 0x27,
  Enter = 0x28, Escape = 0x29, Backspace = 0x2A, Tab = 0x2B, Space = 0x2C,
  Minus = 0x2D, Equals = 0x2E, LeftBracket = 0x2F, RightBracket = 0x30, Backslash = 0x31, NonUsHash = 0x32,
  Semicolon = 0x33, Apostrophe = 0x34, Grave = 0x35, Comma = 0x36, Period = 0x37, Slash = 0x38,
  CapsLock = 0x39,
  F1 = 0x3A, F2 = 0x3B, F3 = 0x3C, F4 = 0x3D, F5 = 0x3E, F6 = 0x3F, F7 = 0x40, F8 = 0x41, F9 = 0x42,
  F10 = 0x43, F11 = 0x44, F12 = 0x45,
  Insert = 0x49, Home = 0x4A, PageUp = 0x4B, Delete = 0x4C, End = 0x4D, PageDown = 0x4E,
  Right = 0x4F, Left = 0x50, Down = 0x51, Up = 0x52,
  NumLock = 0x53, KeypadDivide = 0x54, KeypadMultiply = 0x55, KeypadMinus = 0x56, KeypadPlus = 0x57,
  KeypadEnter = 0x58, Keypad1 = 0x59, Keypad2 = 0x5A, Keypad3 = 0x5B, Keypad4 = 0x5C, Keypad5 = 0x5D,
  Keypad6 = 0x5E, Keypad7 = 0x5F, Keypad8 = 0x60, Keypad9 = 0x61, Keypad0 = 0x62, KeypadPoint = 0x63,
  NonUsBackslash = 0x64, Application = 0x65,
  LeftCtrl = 0xE0, LeftShift = 0xE1, LeftAlt = 0xE2, RightCtrl = 0xE4, RightShift = 0xE5, RightAlt = 0xE6,
};

// The modifiers held (or locked) with a key, as bits.
enum HeldModifier : uint8_t {
  HeldShift = 1,
  HeldCtrl = 2,
  HeldAlt = 4,  // the left Alt: the right one is AltGr on many layouts and types
  NumLockOn = 8,
};

// The PC scan code of the key in this place of the keyboard (0 for a key the PC did not have).
uint8_t PcScanCode(UsbKey key);

// What a key press means to the BIOS.
struct KeyPress {
  enum class Kind : uint8_t {
    Nothing,     // a key the BIOS buffers nothing for (a lone Shift, keypad 5 without Num Lock, ...)
    Keystroke,   // `Key` goes into the buffer
    Text,        // the key types: its characters come as text, with scan code `Key.Scan`
    Break,       // Ctrl+C: the program ends at once
    FullScreen,  // Alt+Enter: the host's business, not the program's
  };
  Kind What = Kind::Nothing;
  Keystroke Key;
};

// `modifiers`: the HeldModifier bits.
KeyPress BiosKeyPress(UsbKey key, uint8_t modifiers);

// Follows the key presses and the text they type, and turns both into the BIOS's keystrokes.
class KeyTranslator {
 public:
  // A key went down (or repeats); keystrokes it makes at once are appended.
  KeyPress Press(UsbKey key, uint8_t modifiers, std::vector<Keystroke>& out);
  void Release(UsbKey key);
  // Text typed (UTF-8): each character code page 437 has, with the scan code of the key that typed
  // it; characters it lacks are dropped.
  void Text(std::string_view utf8, std::vector<Keystroke>& out);

 private:
  UsbKey typingKey_ = UsbKey::Unknown;  // the key whose text is expected
  uint8_t typingScan_ = 0;
  bool swallowText_ = false;  // the key was read as Ctrl/Alt combination: its text is not typed
};

}  // namespace zz
