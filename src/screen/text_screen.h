// Direct writes into text video memory: single cells, box frames, screen reset, cursor shape, the
// video segment, and the whole-screen save and restore of the game's dialogs.
#pragma once

#include <cstdint>

namespace zz {

struct ScreenContext;

// Box-drawing characters of code page 437.
namespace BoxChar {
inline constexpr uint8_t Horizontal = 196;
inline constexpr uint8_t Vertical = 179;
inline constexpr uint8_t TopLeft = 218;
inline constexpr uint8_t TopRight = 191;
inline constexpr uint8_t BottomLeft = 192;
inline constexpr uint8_t BottomRight = 217;
inline constexpr uint8_t JoinLeft = 195;   // ├
inline constexpr uint8_t JoinRight = 180;  // ┤
}  // namespace BoxChar

// Stores character + foreground * 256 + background * 4096 (mod 65536) at the cell: any attribute
// the arguments make, without clipping and without touching the console's cursor or colours.
void PutCell(ScreenContext& screen, int column, int row, int foreground, int background, uint8_t character);
void DrawBox(ScreenContext& screen, int left, int top, int right, int bottom, int colour);
// The ├ and ┤ that tie a line in `row` into the sides of a box at `left` and `right`.
void DrawBoxJoins(ScreenContext& screen, int left, int right, int row, int colour);
void ResetScreen(ScreenContext& screen, uint8_t background, uint8_t foreground);
void SetCursorVisible(ScreenContext& screen, bool visible);
void DetectVideoSegment(ScreenContext& screen);
void SaveScreen(ScreenContext& screen);
void RestoreScreen(ScreenContext& screen);

}  // namespace zz
