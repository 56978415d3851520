// The 16 colours of the PC text screen, by the numbers an attribute holds them in.
#pragma once

#include <cstdint>

namespace zz {

namespace Colour {
inline constexpr uint8_t Black = 0;
inline constexpr uint8_t Blue = 1;
inline constexpr uint8_t Green = 2;
inline constexpr uint8_t Cyan = 3;
inline constexpr uint8_t Red = 4;
inline constexpr uint8_t Magenta = 5;
inline constexpr uint8_t Brown = 6;
inline constexpr uint8_t LightGrey = 7;
inline constexpr uint8_t DarkGrey = 8;
inline constexpr uint8_t LightBlue = 9;
inline constexpr uint8_t LightGreen = 10;
inline constexpr uint8_t LightCyan = 11;
inline constexpr uint8_t LightRed = 12;
inline constexpr uint8_t LightMagenta = 13;
inline constexpr uint8_t Yellow = 14;
inline constexpr uint8_t White = 15;
inline constexpr int Count = 16;
// Added to a foreground colour for the console: the text blinks.
inline constexpr int Blink = 128;
}  // namespace Colour

}  // namespace zz
