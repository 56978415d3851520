// How the sixteen VGA text colours are shown on a terminal with 256, 16, 8 or no colours.
#pragma once

#include <cstdint>

#include "hosts/terminal/terminal_cell.h"

namespace zz {

enum class ColourDepth : uint8_t { Mono, Eight, Sixteen, Full };

// The richest way the terminal can show the VGA colours, from its colour and colour-pair counts:
// every foreground on every background must be possible at once.
ColourDepth DepthFor(int colours, int pairs);

// The terminal's colour number that shows VGA colour `vga` (0 to 15). Full uses the xterm palette
// entries nearest to the VGA values; Sixteen and Eight the ANSI colours (Eight without the bright half).
int TerminalColour(ColourDepth depth, int vga);

// How a cell of the text screen is sent. The top bit of the attribute is read as a bright background,
// where the depth has one (the renderer takes a blinking cell's top bit away before it asks).
//
// A cell that shows one colour only (a blank, a full block, a half block whose halves are alike) is a
// blank in that colour: a font's block may not fill the whole cell, a blank always does. With eight
// colours a bright foreground is bold, and a bright full block stays one.
//
// Without colours a block's halves are lit or dark against `field`, the background most of the
// screen shows (the play field in a game, black elsewhere): a glyph's colour is lit where it is not
// the field's, a background where it is neither the field's nor black. A lit half is drawn as the
// half block, a cell lit whole as a reverse blank. Text is reverse on any background but black, and
// bold where its colour is bright.
TerminalCell CellOnTerminal(ColourDepth depth, uint8_t character, uint8_t attribute, int field = 0);

}  // namespace zz
