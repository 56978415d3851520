// PC keyboard facts shared by the hosts and the screens: the codes of the keys the screens read, and
// the scan codes of the keys a terminal can send.
#pragma once

#include <cstdint>

namespace zz {

// Codes of the keys the screens react to, as the console reads them.
namespace KeyCode {
inline constexpr uint8_t Backspace = 8;
inline constexpr uint8_t Tab = 9;
inline constexpr uint8_t Enter = 13;
inline constexpr uint8_t Escape = 27;
inline constexpr uint8_t Space = 32;
}  // namespace KeyCode

namespace Scan {
inline constexpr uint8_t Escape = 1;
inline constexpr uint8_t CtrlTwo = 3;  // Ctrl+2 (Ctrl+@), which types NUL
inline constexpr uint8_t Backspace = 14;
inline constexpr uint8_t Tab = 15;
inline constexpr uint8_t Enter = 28;
inline constexpr uint8_t Space = 57;
inline constexpr uint8_t F1 = 59;  // F1..F10 are 59..68
inline constexpr uint8_t Home = 71;
inline constexpr uint8_t Up = 72;
inline constexpr uint8_t PageUp = 73;
inline constexpr uint8_t Left = 75;
inline constexpr uint8_t Right = 77;
inline constexpr uint8_t End = 79;
inline constexpr uint8_t Down = 80;
inline constexpr uint8_t PageDown = 81;
inline constexpr uint8_t Insert = 82;
inline constexpr uint8_t Delete = 83;
inline constexpr uint8_t ShiftF1 = 84;  // Shift+F1..F10 are 84..93
inline constexpr uint8_t CtrlF1 = 94;   // Ctrl+F1..F10 are 94..103
inline constexpr uint8_t AltF1 = 104;   // Alt+F1..F10 are 104..113
inline constexpr uint8_t Alt1 = 120;    // Alt+1..Alt+0, Alt+- and Alt+= are 120..131
inline constexpr uint8_t F11 = 133;
inline constexpr uint8_t F12 = 134;
inline constexpr uint8_t ShiftF11 = 135;  // and Shift+F12 136
inline constexpr uint8_t CtrlF11 = 137;   // and Ctrl+F12 138
inline constexpr uint8_t AltF11 = 139;    // and Alt+F12 140
}  // namespace Scan

// The scan code of the key that types `ascii` on a PC keyboard (0 where there is none), so that a
// typed character reaches the BIOS buffer as the keyboard would have put it there.
uint8_t ScanCodeOf(uint8_t ascii);

// The scan code of a letter key, for Alt+letter (Alt+D is 0 and then 32).
uint8_t LetterScanCode(char letter);

// The one of Shift, Ctrl and Alt a key is read with; where several are held, the host says which wins.
enum class Modifier : uint8_t { None, Shift, Ctrl, Alt };

// The scan code of function key F`number` (1 to 12) read with `modifier`.
uint8_t FunctionKeyScanCode(int number, Modifier modifier);

// Alt with a key of the number row "1234567890-=": 120 to 131; 0 for any other character.
uint8_t AltNumberRowScanCode(char c);

}  // namespace zz
