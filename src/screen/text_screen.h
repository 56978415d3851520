// Direct writes into text video memory: single cells, box frames, screen reset, cursor shape, the
// video segment, and the whole-screen save and restore of the game's dialogs.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/video_memory.h"

namespace zz {

struct Program;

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

using ScreenCopy = std::array<uint8_t, ScreenBytes>;

struct ScreenState {
  uint16_t VideoSegment = 0;
  std::unique_ptr<ScreenCopy> ScreenBuffer;  // allocated by a dialog around SaveScreen/RestoreScreen
};

// Stores character + foreground * 256 + background * 4096 (mod 65536) at the cell: any attribute
// the arguments make, without clipping and without touching the console's cursor or colours.
void PutCell(Program& program, int column, int row, int foreground, int background, uint8_t character);
void DrawBox(Program& program, int left, int top, int right, int bottom, int colour);
void ResetScreen(Program& program, uint8_t background, uint8_t foreground);
void SetCursorVisible(Program& program, bool visible);
void DetectVideoSegment(Program& program);
void SaveScreen(Program& program);
void RestoreScreen(Program& program);

}  // namespace zz
