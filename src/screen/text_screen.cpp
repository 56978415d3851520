#include "screen/text_screen.h"

#include "platform/machine.h"
#include "startup/program.h"

namespace zz {

void PutCell(Program& program, int column, int row, int foreground, int background, uint8_t character) {
  auto value = static_cast<uint16_t>(character + foreground * 256 + background * 4096);
  program.machine.Video(program.screen.VideoSegment).StoreWord(VideoMemory::Offset(column, row), value);
}

void DrawBox(Program& program, int left, int top, int right, int bottom, int colour) {
  for (int column = left; column <= right; ++column) {
    PutCell(program, column, top, colour, 0, BoxChar::Horizontal);
    PutCell(program, column, bottom, colour, 0, BoxChar::Horizontal);
  }
  for (int row = top + 1; row <= bottom - 1; ++row) {
    PutCell(program, left, row, colour, 0, BoxChar::Vertical);
    PutCell(program, right, row, colour, 0, BoxChar::Vertical);
  }
  PutCell(program, left, top, colour, 0, BoxChar::TopLeft);
  PutCell(program, right, top, colour, 0, BoxChar::TopRight);
  PutCell(program, left, bottom, colour, 0, BoxChar::BottomLeft);
  PutCell(program, right, bottom, colour, 0, BoxChar::BottomRight);
}

void ResetScreen(Program& program, uint8_t background, uint8_t foreground) {
  Console& console = program.console;
  SetCursorVisible(program, true);
  console.NormVideo();
  console.Window(1, 1, 80, 25);
  console.TextBackground(background);
  console.ClearWindow();
  console.TextColor(foreground);
  console.ClearWindow();
}

void SetCursorVisible(Program& program, bool visible) {
  TextCursor& cursor = program.machine.Cursor();
  if (!visible) {
    cursor.StartLine = 0x20;
    cursor.EndLine = 7;
  } else if (program.screen.VideoSegment == ColourSegment) {
    cursor.StartLine = 6;
    cursor.EndLine = 7;
  } else {
    cursor.StartLine = 12;
    cursor.EndLine = 13;
  }
}

void DetectVideoSegment(Program& program) {
  switch (program.machine.Adapter()) {
    case DisplayAdapter::Hercules:
    case DisplayAdapter::Ibm3270:
    case DisplayAdapter::None:
      program.screen.VideoSegment = MonoSegment;
      break;
    default:
      program.screen.VideoSegment = ColourSegment;
      break;
  }
}

// Both copies go to the colour memory whatever the adapter, as the dialogs always did.
void SaveScreen(Program& program) {
  program.machine.Video(ColourSegment).CopyTo(*program.screen.ScreenBuffer);
}

void RestoreScreen(Program& program) {
  program.machine.Video(ColourSegment).CopyFrom(*program.screen.ScreenBuffer);
}

}  // namespace zz
