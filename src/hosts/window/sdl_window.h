// The window on the desktop: the 720 x 400 picture shown at 4:3, scaled, centred, full screen on
// request, and the system's mouse pointer hidden over it when the program shows its own.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "hosts/window/picture_layout.h"
#include "hosts/window/rasteriser.h"

namespace zz {

// There is no desktop to open a window on (or SDL cannot open one).
class NoWindow : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SdlWindow {
 public:
  SdlWindow();  // opens the window; throws NoWindow
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Takes the rows of the picture that changed and shows the whole of it.
  void Show(const std::vector<uint32_t>& pixels, int firstRow, int lastRow);
  // The window's size changed or it was uncovered: the next Show draws it whole again.
  void Resized();
  void ToggleFullScreen();
  // The system pointer shows beside the picture, or over it while the program shows none.
  void ShowSystemPointer(bool show);

  const PictureRect& Picture() const { return picture_; }
  uint32_t Id() const { return SDL_GetWindowID(window_); }

 private:
  void MakeScaler();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* screen_ = nullptr;  // the picture pixel for pixel
  SDL_Texture* scaled_ = nullptr;  // the picture in whole multiples, smoothed from there to 4:3
  PictureRect picture_;
  bool pointerShown_ = true;
};

}  // namespace zz
