/*
 * Draws by storing character and attribute words straight into video memory, while ResetScreen
 * goes through the console. PutCell and the cursor shape depend on VideoSegment, so
 * DetectVideoSegment has to run before them. Saving and restoring use the colour segment and the
 * buffer in ScreenContext instead.
 */
#include "screen/text_screen.h"

#include "platform/colours.h"
#include "screen/screen_context.h"

namespace zz {

void PutCell(ScreenContext& screen, int column, int row, int foreground, int background, uint8_t character) {
  // 'A' (65) in foreground 14 on background 1 gives 65 + 3584 + 4096 = 7745, or 0x1E41: attribute
  // in the high byte, character in the low one.
  auto value = static_cast<uint16_t>(character + foreground * 256 + background * 4096);
  screen.machine.Video(screen.VideoSegment).StoreWord(VideoMemory::Offset(column, row), value);
}

void DrawBox(ScreenContext& screen, int left, int top, int right, int bottom, int colour) {
  for (int column = left; column <= right; ++column) {
    PutCell(screen, column, top, colour, Colour::Black, BoxChar::Horizontal);
    PutCell(screen, column, bottom, colour, Colour::Black, BoxChar::Horizontal);
  }
  for (int row = top + 1; row <= bottom - 1; ++row) {
    PutCell(screen, left, row, colour, Colour::Black, BoxChar::Vertical);
    PutCell(screen, right, row, colour, Colour::Black, BoxChar::Vertical);
  }
  // The corners come last because the horizontal lines above also ran through these four cells.
  PutCell(screen, left, top, colour, Colour::Black, BoxChar::TopLeft);
  PutCell(screen, right, top, colour, Colour::Black, BoxChar::TopRight);
  PutCell(screen, left, bottom, colour, Colour::Black, BoxChar::BottomLeft);
  PutCell(screen, right, bottom, colour, Colour::Black, BoxChar::BottomRight);
}

void DrawBoxJoins(ScreenContext& screen, int left, int right, int row, int colour) {
  PutCell(screen, left, row, colour, Colour::Black, BoxChar::JoinLeft);
  PutCell(screen, right, row, colour, Colour::Black, BoxChar::JoinRight);
}

void ResetScreen(ScreenContext& screen, uint8_t background, uint8_t foreground) {
  Console& console = screen.console;
  SetCursorVisible(screen, true);
  console.NormVideo();
  console.Window(1, 1, 80, 25);
  console.TextBackground(background);
  console.ClearWindow();
  console.TextColor(foreground);
  // The first clearing still used the normal foreground; this one gives the blank cells the new
  // foreground too.
  console.ClearWindow();
}

void SetCursorVisible(ScreenContext& screen, bool visible) {
  TextCursor& cursor = screen.machine.Cursor();
  if (!visible) {
    // Bit 5 of the start line turns the text cursor off.
    cursor.StartLine = 0x20;
    cursor.EndLine = 7;
  } else if (screen.VideoSegment == ColourSegment) {
    cursor.StartLine = 6;
    cursor.EndLine = 7;
  } else {
    cursor.StartLine = 12;
    cursor.EndLine = 13;
  }
}

void DetectVideoSegment(ScreenContext& screen) {
  screen.VideoSegment = IsMonochrome(screen.machine.Adapter()) ? MonoSegment : ColourSegment;
}

// Both copies go to the colour memory whatever the adapter, as the dialogs always did.
void SaveScreen(ScreenContext& screen) {
  // The buffer is dereferenced unchecked, so the caller must have allocated it, and must keep it
  // until RestoreScreen has run.
  screen.machine.Video(ColourSegment).CopyTo(*screen.ScreenBuffer);
}

void RestoreScreen(ScreenContext& screen) {
  screen.machine.Video(ColourSegment).CopyFrom(*screen.ScreenBuffer);
}

}  // namespace zz
