#include "hosts/window/sdl_window.h"

#include <string>

namespace zz {

namespace {

[[noreturn]] void Fail(const char* what) { throw NoWindow(std::string(what) + ": " + SDL_GetError()); }

// Rows are stretched by 1.35 to show 400 lines at 4:3. A whole multiple of the picture, then smoothed
// to the final size, keeps every pixel sharp but for a seam between rows.
int WholeMultipleAbove(int shown, int picture) { return (shown + picture - 1) / picture; }

}  // namespace

SdlWindow::SdlWindow() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // the host keeps its own, as in the terminal
  if (SDL_Init(SDL_INIT_VIDEO) != 0) Fail("SDL");
  SDL_Rect usable{0, 0, ShownWidth, ShownHeight};
  SDL_GetDisplayUsableBounds(0, &usable);
  int factor = WholeFactorFor(usable.w, usable.h);
  window_ = SDL_CreateWindow("ZickZack", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ShownWidth * factor,
                             ShownHeight * factor, SDL_WINDOW_RESIZABLE);
  if (!window_) Fail("window");
  SDL_SetWindowMinimumSize(window_, ShownWidth / 4, ShownHeight / 4);
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (!renderer_) Fail("renderer");
  screen_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, PictureWidth,
                              PictureHeight);
  if (!screen_) Fail("texture");
  Resized();
}

SdlWindow::~SdlWindow() {
  if (scaled_) SDL_DestroyTexture(scaled_);
  if (screen_) SDL_DestroyTexture(screen_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_Quit();
}

void SdlWindow::Resized() {
  int width = 0;
  int height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  picture_ = PictureIn(width, height);
  MakeScaler();
}

void SdlWindow::MakeScaler() {
  if (scaled_) SDL_DestroyTexture(scaled_);
  scaled_ = nullptr;
  // A window too small for the picture at 720 x 540 gets it smoothed straight down.
  bool small = picture_.Width < ShownWidth;
  SDL_SetTextureScaleMode(screen_, small ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  if (small) return;
  int across = picture_.Width / PictureWidth;
  int down = WholeMultipleAbove(picture_.Height, PictureHeight);
  scaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, PictureWidth * across,
                              PictureHeight * down);
  if (!scaled_) Fail("texture");
  SDL_SetTextureScaleMode(scaled_, SDL_ScaleModeLinear);
}

void SdlWindow::Show(const std::vector<uint32_t>& pixels, int firstRow, int lastRow) {
  if (firstRow >= 0) {
    SDL_Rect rows{0, firstRow * CellHeight, PictureWidth, (lastRow - firstRow + 1) * CellHeight};
    SDL_UpdateTexture(screen_, &rows, pixels.data() + rows.y * PictureWidth,
                      PictureWidth * static_cast<int>(sizeof(uint32_t)));
  }
  SDL_Texture* shown = screen_;
  if (scaled_) {
    SDL_SetRenderTarget(renderer_, scaled_);
    SDL_RenderCopy(renderer_, screen_, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    shown = scaled_;
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_Rect target{picture_.X, picture_.Y, picture_.Width, picture_.Height};
  SDL_RenderCopy(renderer_, shown, nullptr, &target);
  SDL_RenderPresent(renderer_);
}

void SdlWindow::ToggleFullScreen() {
  bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  Resized();
}

void SdlWindow::ShowSystemPointer(bool show) {
  if (show == pointerShown_) return;
  SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
  pointerShown_ = show;
}

}  // namespace zz
