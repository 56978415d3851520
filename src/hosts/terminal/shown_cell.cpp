/*
 * Folds the mouse pointer and the blink phase into one cell's character and attribute.
 */
#include "hosts/terminal/shown_cell.h"

namespace zz {

namespace {

constexpr uint8_t BlinkBit = 0x80;
bool IsHalfBlock(uint8_t character) { return character == 220 || character == 223; }

}  // namespace

ShownCell CellShown(uint8_t character, uint8_t attribute, bool underPointer, bool blinkOn) {
  // The mask drops the blink bit, so a cell under the pointer never blinks: 0x87 becomes 0x70.
  if (underPointer) attribute = static_cast<uint8_t>((attribute & 0x77) ^ 0x77);
  ShownCell cell{character, attribute, false};
  // Half blocks keep bit 7 in their attribute instead.
  if ((attribute & BlinkBit) && !IsHalfBlock(character)) {
    cell.Blinks = true;
    if (!blinkOn) cell.Character = ' ';
    cell.Attribute = static_cast<uint8_t>(attribute & ~BlinkBit);
  }
  return cell;
}

}  // namespace zz
