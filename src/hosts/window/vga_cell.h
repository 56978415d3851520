// What one cell of video memory shows in the window: the blink bit, the two-worm half blocks and the
// mouse driver's text pointer applied to its character and attribute (the rule the terminal host
// keeps as well).
#pragma once

#include <cstdint>

namespace zz {

struct VgaCell {
  uint8_t Character = ' ';
  uint8_t Attribute = 0x07;  // its top bit now a bright background
  bool Blinks = false;       // the cell changes with the blink phase
};

// Under the pointer (screen mask 77FFh, pointer mask 7700h) blink and intensity go and both colours
// turn to their opposites. A half block's top bit is the other worm's bright colour, so two worms
// sharing a cell show both their colours instead of blinking; elsewhere the top bit blinks the
// foreground, and outside the blink phase only the background shows.
constexpr VgaCell VgaCellShown(uint8_t character, uint8_t attribute, bool underPointer, bool blinkOn) {
  constexpr uint8_t blinkBit = 0x80;
  if (underPointer) attribute = static_cast<uint8_t>((attribute & 0x77) ^ 0x77);
  bool halfBlock = character == 220 || character == 223;
  if (!(attribute & blinkBit) || halfBlock) return {character, attribute, false};
  return {blinkOn ? character : uint8_t{' '}, static_cast<uint8_t>(attribute & ~blinkBit), true};
}

}  // namespace zz
