// How a cell of video memory is shown, by every host that shows one: the blink bit, the two-worm
// half blocks and the mouse driver's text pointer.
#pragma once

#include <cstdint>

namespace zz {

inline constexpr uint8_t BlinkBit = 0x80;

// The half blocks show two things, one above the other.
constexpr bool IsHalfBlock(uint8_t character) { return character == 220 || character == 223; }

// The mouse driver's text pointer: screen mask 77FFh, pointer mask 7700h, so blink and intensity go
// and both colours turn to their opposites.
constexpr uint8_t UnderPointer(uint8_t attribute) { return static_cast<uint8_t>((attribute & 0x77) ^ 0x77); }

// A cell as it is to be drawn: its attribute's top bit now means a bright background.
struct ShownCell {
  uint8_t Character = ' ';
  uint8_t Attribute = 0x07;
  bool Blinks = false;  // the cell changes with the blink phase
};

// A half block's top bit is the other worm's bright colour, so two worms sharing a cell show both
// their colours instead of blinking. Elsewhere the top bit blinks the foreground: in the off phase
// only the background shows.
constexpr ShownCell ShowCell(uint8_t character, uint8_t attribute, bool underPointer, bool blinkOn) {
  if (underPointer) attribute = UnderPointer(attribute);
  if (!(attribute & BlinkBit) || IsHalfBlock(character)) return {character, attribute, false};
  return {blinkOn ? character : uint8_t{' '}, static_cast<uint8_t>(attribute & ~BlinkBit), true};
}

}  // namespace zz
