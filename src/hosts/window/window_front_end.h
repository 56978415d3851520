// The host for players on a desktop: the live core's front end in a window of its own, showing the
// text screen as the VGA showed its text mode.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "hosts/display/vga_screen.h"
#include "hosts/keyboard/pc_keyboard.h"
#include "hosts/live/front_end.h"
#include "hosts/window/sdl_window.h"

namespace zz {

// The emulated PC in a window: the program sleeps in the window's event wait, so a key or a click
// wakes it at once. A picture is drawn only when the screen or its blink phase changed.
//
// Closing the window ends the program as losing the terminal does (exit status 129); Ctrl+C ends it
// with 130, and every ending signal (EndingSignals) with its own status (130, 143, 129, ...).
class WindowFrontEnd : public FrontEnd {
 public:
  WindowFrontEnd();  // opens the window; throws NoWindow
  ~WindowFrontEnd() override;

  Inputs Wait(int64_t untilNs, const LiveClock& clock) override;
  bool Pending() const override;
  PictureMotion Show(const ShownPicture& picture) override;
  void Close() override { window_.reset(); }
  bool HasMouse() const override { return true; }
  // DOS writes the message at the cursor; the window stays until a key, a click or its closing.
  ExitMessage ExitMessageShows() const override { return ExitMessage::ReadFirst; }

 private:
  void Handle(const SDL_Event& event, Inputs& inputs);
  void HandleKey(const SDL_KeyboardEvent& key, Inputs& inputs);
  void Point(int x, int y, uint16_t buttons, Inputs& inputs);
  void UpdateSystemPointer();

  std::unique_ptr<SdlWindow> window_;
  VgaScreen screen_;  // what the window shows of the text screen
  KeyTranslator keys_;
  uint16_t buttons_ = 0;         // the mouse buttons held, as the window reported them
  bool overPicture_ = false;     // the system pointer is over the picture
  bool pointerDrawn_ = false;    // the last picture shows the program's pointer
};

}  // namespace zz
