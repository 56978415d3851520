#include "hosts/window/sdl_window.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <string>

#include "hosts/window/rasteriser.h"

namespace zz {

namespace {

[[noreturn]] void Fail(const char* what) { throw NoWindow(std::string(what) + ": " + SDL_GetError()); }

}  // namespace

SdlWindow::SdlWindow() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // the host keeps its own, as in the terminal
  // The window's pixels go to the X server as they are, without an OpenGL texture in between.
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) Fail("SDL");
  SDL_Rect usable{0, 0, ShownWidth, ShownHeight};
  SDL_GetDisplayUsableBounds(0, &usable);
  int factor = WholeFactorFor(usable.w, usable.h);
  window_ = SDL_CreateWindow("ZickZack", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ShownWidth * factor,
                             ShownHeight * factor, SDL_WINDOW_RESIZABLE);
  if (!window_) Fail("window");
  SDL_SetWindowMinimumSize(window_, ShownWidth / 4, ShownHeight / 4);
  SDL_SysWMinfo system;
  SDL_VERSION(&system.version);
  if (SDL_GetWindowWMInfo(window_, &system) && system.subsystem == SDL_SYSWM_X11) display_ = system.info.x11.display;
  Resized();
}

SdlWindow::~SdlWindow() {
  if (window_) SDL_DestroyWindow(window_);
  SDL_Quit();
}

void SdlWindow::Resized() {
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  picture_ = PictureIn(width, height);
  scaler_.Resize(width, height, picture_);
  whole_ = true;
}

void SdlWindow::Show(const std::vector<uint32_t>& picture, uint32_t rows) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) Fail("window surface");
  if (surface->w != scaler_.Width() || surface->h != scaler_.Height()) Resized();
  if (whole_) rows = ~0u;
  // Each run of changed rows is one band of the window.
  std::vector<SDL_Rect> bands;
  for (int row = 0; row < ScreenRows; ++row) {
    if (!(rows >> row & 1u)) continue;
    int last = row;
    while (last + 1 < ScreenRows && (rows >> (last + 1) & 1u)) ++last;
    PictureScaler::Lines lines = scaler_.Draw(picture, row * CellHeight, last * CellHeight + CellHeight - 1);
    if (lines.Last >= lines.First) bands.push_back({0, lines.First, scaler_.Width(), lines.Last - lines.First + 1});
    row = last;
  }
  if (whole_) bands = {{0, 0, scaler_.Width(), scaler_.Height()}};
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  for (const SDL_Rect& band : bands) {
    const uint32_t* from = scaler_.Pixels().data() + static_cast<size_t>(band.y) * static_cast<size_t>(band.w);
    auto* to = static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(band.y) * static_cast<size_t>(surface->pitch);
    SDL_ConvertPixels(band.w, band.h, SDL_PIXELFORMAT_ARGB8888, from, band.w * 4, surface->format->format, to,
                      surface->pitch);
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (!bands.empty()) SDL_UpdateWindowSurfaceRects(window_, bands.data(), static_cast<int>(bands.size()));
  whole_ = false;
}

void SdlWindow::WaitForEvents(int timeoutMs, int wakeFd) {
  if (!display_) {
    // Without the X server's connection to hand, SDL waits; a signal cannot wake it.
    constexpr int LongestWaitMs = 100;
    SDL_WaitEventTimeout(nullptr, timeoutMs < 0 ? LongestWaitMs : std::min(timeoutMs, LongestWaitMs));
    return;
  }
  // SDL's own wait reads the connection again and again before and after it sleeps; here it reads
  // only when something came. Events Xlib has already read would not show on the connection.
  bool waiting = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0 ||
                 XEventsQueued(display_, QueuedAlready) > 0;
  if (!waiting) {
    XFlush(display_);
    pollfd fds[2] = {{ConnectionNumber(display_), POLLIN, 0}, {wakeFd, POLLIN, 0}};
    if (poll(fds, 2, timeoutMs) <= 0 || !(fds[0].revents)) return;
  }
  SDL_PumpEvents();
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
