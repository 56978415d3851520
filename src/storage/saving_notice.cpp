#include "storage/saving_notice.h"

#include <string>

#include "platform/colours.h"
#include "platform/cp437.h"
#include "platform/keys.h"
#include "platform/machine.h"
#include "screen/console.h"
#include "screen/text_screen.h"

namespace zz {

namespace {

constexpr int Left = 10, Top = 10, Right = 70, Bottom = 14;
constexpr int FrameColour = Colour::LightCyan + Colour::Cyan * 16;  // as an attribute

void WriteCentred(Console& console, int row, int colour, std::string_view text) {
  WriteAt(console, 41 - static_cast<int>(text.size() + 1) / 2, row, colour, text);
}

}  // namespace

SavingNotice::~SavingNotice() {
  if (!under_) return;
  screen_.machine.Video(ColourSegment).CopyFrom(*under_);
  screen_.console.SetAttribute(attribute_);
}

void SavingNotice::Show() {
  under_ = std::make_unique<ScreenCopy>();
  screen_.machine.Video(ColourSegment).CopyTo(*under_);
  Console& console = screen_.console;
  attribute_ = console.Attribute();
  console.Window(Left, Top, Right, Bottom);
  console.TextBackground(Colour::Cyan);
  console.ClearWindow();
  DrawBox(screen_, Left, Top, Right, Bottom, FrameColour);
  console.Window(1, 1, 80, 25);
  WriteCentred(console, Top + 1, Colour::Yellow, "Ein anderes ZickZack speichert gerade die Bestenliste."_cp);
  WriteCentred(console, Top + 2, Colour::Yellow, "Bitte warten Sie einen Augenblick ..."_cp);
  WriteCentred(console, Top + 3, Colour::White, giveUp_);
  console.SetAttribute(attribute_);
}

bool SavingNotice::KeepWaiting(LockClock::duration waited) {
  if (waited < NoticeAfter) return true;
  if (!under_) Show();
  // The clock is asked as every polling loop of the program asks it: a host that saw keys polled and
  // nothing else would take the program to wait for a key and sleep until one came.
  screen_.machine.QueryClock();
  Console& console = screen_.console;
  while (console.KeyPressed())
    if (console.ReadKey() == KeyCode::Escape) return false;
  return true;
}

}  // namespace zz
