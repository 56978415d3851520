// The window on the desktop: the 720 x 400 picture shown at 4:3, scaled, centred, full screen on
// request, and the system's mouse pointer hidden over it when the program shows its own.
#pragma once

#include <SDL.h>

#include <bitset>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <vector>

#include "hosts/window/picture_layout.h"
#include "hosts/display/sharp_scaler.h"
#include "hosts/display/rasteriser.h"
#include "hosts/window/shared_image.h"

struct _XDisplay;
struct _XGC;

namespace zz {

// There is no desktop to open a window on (or SDL cannot open one).
class NoWindow : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Draws into the window's own pixels and hands the X server only the lines that changed: a picture
// that changes a few lines at a time costs next to nothing, with or without a graphics card. Under X
// the lines go straight to the window, without waiting for the server to take them (SDL's window
// surface waits, and the process wakes once more for every picture), and from memory the server
// shares where it can (a server on this machine), so that a picture is a request of a few bytes.
class SdlWindow {
 public:
  SdlWindow();  // opens the window; throws NoWindow
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Shows the picture lines that `lines` has bits for anew; everything after a Resized.
  void Show(const std::vector<uint32_t>& picture, const std::bitset<PictureHeight>& lines);
  // The window's size changed or it was uncovered: the next Show draws it whole.
  void Resized();
  void ToggleFullScreen();
  // The system pointer shows beside the picture, or over it while the program shows none.
  void ShowSystemPointer(bool show);

  const PictureRect& Picture() const { return picture_; }

  // Sleeps until the window has events, `wakeFd` is readable or `timeoutMs` has passed (-1: no
  // limit), and has SDL read what came; the events then wait in SDL's queue.
  void WaitForEvents(int timeoutMs, int wakeFd);

 private:
  // `bands`: window lines
  void PutOnSurface(std::span<const SharpScaler::Lines> bands);
  void PutOnWindow(std::span<const SharpScaler::Lines> bands);
  // Hands the X server what Xlib holds. Xlib reads the connection at every flush, two system calls
  // even when nothing came: so only after something was asked of the server, not at every wait.
  void Flush();

  SDL_Window* window_ = nullptr;
  _XDisplay* display_ = nullptr;  // the X server's connection, where there is one
  // Where the lines go straight to the X window: it shows 8-bit red, green and blue.
  unsigned long xWindow_ = 0;
  _XGC* gc_ = nullptr;
  int depth_ = 0;
  // The window's pixels where the X server reads them itself; none where it cannot.
  std::unique_ptr<SharedImage> shared_;
  bool shareable_ = true;  // the server has not refused to share memory
  SharpScaler scaler_;
  PictureRect picture_;
  bool whole_ = true;  // the next Show draws everything
  int reportedWidth_ = 0;  // the window's size as SDL last reported it
  int reportedHeight_ = 0;
  bool pointerShown_ = true;
  bool unsent_ = true;  // requests may wait in Xlib's buffer
};

}  // namespace zz
