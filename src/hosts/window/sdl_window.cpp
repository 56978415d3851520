#include "hosts/window/sdl_window.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/display/icon.h"

namespace zz {

namespace {

[[noreturn]] void Fail(const char* what) { throw NoWindow(std::string(what) + ": " + SDL_GetError()); }

constexpr const char* NoDisplay =
    "Kein Bildschirm für das Fenster: weder X (DISPLAY) noch Wayland (WAYLAND_DISPLAY) antwortet.";

bool Named(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

// The video drivers SDL is to try. Wayland's library complains on standard error of its own accord
// where it finds no XDG_RUNTIME_DIR, before our message could come: it is tried only where named.
// A driver the player chose (SDL_VIDEODRIVER) is left to SDL.
void ChooseVideoDriver() {
  if (Named("SDL_VIDEODRIVER")) return;
  if (!Named("DISPLAY") && !Named("WAYLAND_DISPLAY")) throw NoWindow(NoDisplay);
  if (!Named("WAYLAND_DISPLAY")) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
}

// The game's own icon for the window (the window manager's _NET_WM_ICON); without one the window
// simply has none.
void SetGameIcon(SDL_Window* window) {
  constexpr int size = 64;
  std::vector<uint32_t> pixels = PaintIcon(size);
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), size, size, 32, size * 4,
                                                         SDL_PIXELFORMAT_ARGB8888);
  if (!icon) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

}  // namespace

SdlWindow::SdlWindow() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // the host keeps its own, as in the terminal
  // The window's pixels go to the X server as they are, without an OpenGL texture in between.
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  ChooseVideoDriver();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) throw NoWindow(std::string(NoDisplay) + " (" + SDL_GetError() + ")");
  // Where no display answers, SDL falls back on a driver that draws into memory: a window nobody sees.
  const std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (driver == "offscreen" || driver == "dummy") {
    SDL_Quit();
    throw NoWindow(NoDisplay);
  }
  SDL_Rect usable{0, 0, ShownWidth, ShownHeight};
  SDL_GetDisplayUsableBounds(0, &usable);
  int factor = WholeFactorFor(usable.w, usable.h);
  window_ = SDL_CreateWindow("ZickZack", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ShownWidth * factor,
                             ShownHeight * factor, SDL_WINDOW_RESIZABLE);
  if (!window_) Fail("window");
  SetGameIcon(window_);
  SDL_SetWindowMinimumSize(window_, ShownWidth / 4, ShownHeight / 4);
  SDL_SysWMinfo system;
  SDL_VERSION(&system.version);
  if (SDL_GetWindowWMInfo(window_, &system) && system.subsystem == SDL_SYSWM_X11) {
    display_ = system.info.x11.display;
    xWindow_ = system.info.x11.window;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display_, xWindow_, &attributes) && attributes.depth >= 24 &&
        attributes.visual->red_mask == 0xFF0000 && attributes.visual->green_mask == 0x00FF00 &&
        attributes.visual->blue_mask == 0x0000FF) {
      depth_ = attributes.depth;
      gc_ = XCreateGC(display_, xWindow_, 0, nullptr);
    }
  }
  Resized();
}

SdlWindow::~SdlWindow() {
  shared_.reset();
  if (gc_) XFreeGC(display_, gc_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_Quit();
}

void SdlWindow::Resized() {
  SDL_GetWindowSize(window_, &reportedWidth_, &reportedHeight_);
  int width = reportedWidth_;
  int height = reportedHeight_;
  // Drawn straight into the X window, the picture follows the size the X server gives it: after a
  // switch to full screen and back, SDL may still report the size it asked for, and without a window
  // manager no change comes back to correct it.
  XWindowAttributes attributes{};
  if (gc_) {
    XSync(display_, False);
    if (XGetWindowAttributes(display_, xWindow_, &attributes)) {
      width = attributes.width;
      height = attributes.height;
    }
  }
  if (gc_ && shareable_ && (!shared_ || shared_->Width() != width || shared_->Height() != height)) {
    shared_.reset();
    shared_ = SharedImage::Create(display_, depth_, width, height);
    shareable_ = shared_ != nullptr;
    unsent_ = true;
  }
  picture_ = PictureIn(width, height);
  // Drawn where the server reads the pixels itself, they need no copy.
  scaler_.Resize(width, height, picture_, shared_ ? shared_->Pixels() : std::span<uint32_t>());
  whole_ = true;
}

void SdlWindow::Show(const std::vector<uint32_t>& picture, const std::bitset<PictureHeight>& lines) {
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  if (width != reportedWidth_ || height != reportedHeight_) Resized();
  // Each run of changed picture lines is one band of the window.
  std::span<const SharpScaler::Lines> bands =
      scaler_.DrawChanged(picture, whole_ ? std::bitset<PictureHeight>().set() : lines);
  const SharpScaler::Lines everything{0, scaler_.Height() - 1};
  if (whole_) bands = {&everything, 1};
  whole_ = false;
  if (bands.empty()) return;
  if (gc_) PutOnWindow(bands);
  else PutOnSurface(bands);
}

void SdlWindow::PutOnWindow(std::span<const SharpScaler::Lines> bands) {
  if (shared_ && shared_->Pixels().data() == scaler_.Pixels().data()) {
    for (const SharpScaler::Lines& band : bands) shared_->Put(xWindow_, gc_, band.First, band.Last);
    Flush();
    return;
  }
  XImage image;
  if (!DescribePixels(image, depth_, scaler_.Width(), scaler_.Height(), const_cast<uint32_t*>(scaler_.Pixels().data())))
    return;
  for (const SharpScaler::Lines& band : bands)
    XPutImage(display_, xWindow_, gc_, &image, 0, band.First, 0, band.First, static_cast<unsigned>(image.width),
              static_cast<unsigned>(band.Last - band.First + 1));
  Flush();
}

void SdlWindow::PutOnSurface(std::span<const SharpScaler::Lines> bands) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) Fail("window surface");
  if (surface->w != scaler_.Width() || surface->h != scaler_.Height()) return;  // a resize is on its way
  std::vector<SDL_Rect> rects;
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  for (const SharpScaler::Lines& band : bands) {
    SDL_Rect rect{0, band.First, scaler_.Width(), band.Last - band.First + 1};
    const uint32_t* from = scaler_.Pixels().data() + static_cast<size_t>(rect.y) * static_cast<size_t>(rect.w);
    auto* to = static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(rect.y) * static_cast<size_t>(surface->pitch);
    SDL_ConvertPixels(rect.w, rect.h, SDL_PIXELFORMAT_ARGB8888, from, rect.w * 4, surface->format->format, to,
                      surface->pitch);
    rects.push_back(rect);
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
}

void SdlWindow::WaitForEvents(int timeoutMs, int wakeFd) {
  if (!display_) {
    // Without the X server's connection to hand, SDL waits; a signal cannot wake it.
    constexpr int LongestWaitMs = 100;
    SDL_WaitEventTimeout(nullptr, timeoutMs < 0 ? LongestWaitMs : std::min(timeoutMs, LongestWaitMs));
    return;
  }
  // SDL's own wait reads the connection again and again before and after it sleeps; here it reads
  // only when something came. A flush reads the connection as well, so it comes first: events Xlib
  // has already read would not show on the connection.
  if (unsent_) Flush();
  bool waiting = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0 ||
                 XEventsQueued(display_, QueuedAlready) > 0;
  if (!waiting) {
    pollfd fds[2] = {{ConnectionNumber(display_), POLLIN, 0}, {wakeFd, POLLIN, 0}};
    if (poll(fds, 2, timeoutMs) <= 0 || !(fds[0].revents)) return;
  }
  SDL_PumpEvents();
  unsent_ = true;  // what SDL answered to the events may still wait in Xlib's buffer
}

void SdlWindow::Flush() {
  XFlush(display_);
  unsent_ = false;
}

void SdlWindow::ToggleFullScreen() {
  bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  unsent_ = true;
  Resized();
}

void SdlWindow::ShowSystemPointer(bool show) {
  if (show == pointerShown_) return;
  SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
  unsent_ = true;
  pointerShown_ = show;
}

}  // namespace zz
