// What one cell of the emulated screen shows, on a terminal or in a window: the blink bit and the
// mouse pointer applied to its character and attribute.
#pragma once

#include <cstdint>

namespace zz {

struct ShownCell {
  uint8_t Character = ' ';
  uint8_t Attribute = 0x07;  // without the blink bit where the cell blinks
  bool Blinks = false;       // the cell changes with the blink phase
  bool operator==(const ShownCell&) const = default;
};

// A cell with the blink bit shows its character in the blink phase `blinkOn` and a blank outside it.
// A half block shows two things, and its top bit is the other one's bright colour: two worms sharing
// a cell show both their colours instead of blinking. Under the mouse pointer (screen mask 77FFh,
// pointer mask 7700h) blink and intensity go and both colours turn to their opposites.
// Inline: the renderers ask for every cell of every picture.
constexpr ShownCell CellShown(uint8_t character, uint8_t attribute, bool underPointer, bool blinkOn) {
  constexpr uint8_t blinkBit = 0x80;
  if (underPointer) attribute = static_cast<uint8_t>((attribute & 0x77) ^ 0x77);
  ShownCell cell{character, attribute, false};
  bool halfBlock = character == 220 || character == 223;
  if ((attribute & blinkBit) && !halfBlock) {
    cell.Blinks = true;
    if (!blinkOn) cell.Character = ' ';
    cell.Attribute = static_cast<uint8_t>(attribute & ~blinkBit);
  }
  return cell;
}

}  // namespace zz
