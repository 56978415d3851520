/*
 * Turns what SDL has queued for the window into the Inputs of one wait, and puts the text screen's
 * pictures on the window. Wait sleeps, empties the queue through Handle and looks for an ending
 * signal last; an end is reported to the caller in Ending, not thrown. Point and Show keep
 * overPicture_ and pointerDrawn_, from which UpdateSystemPointer decides whether the system
 * pointer shows. After Close there is no window: Wait then reports signals only, without sleeping,
 * and Show does nothing.
 */
#include "hosts/window/window_front_end.h"

#include <algorithm>
#include <csignal>

#include "platform/ending_signals.h"

namespace zz {

namespace {

// SDL's scancodes are the USB HID usages.
static_assert(static_cast<int>(UsbKey::A) == SDL_SCANCODE_A && static_cast<int>(UsbKey::Keypad0) == SDL_SCANCODE_KP_0 &&
              static_cast<int>(UsbKey::NonUsBackslash) == SDL_SCANCODE_NONUSBACKSLASH &&
              static_cast<int>(UsbKey::RightAlt) == SDL_SCANCODE_RALT);
UsbKey KeyOf(const SDL_Keysym& key) { return static_cast<UsbKey>(key.scancode); }

uint8_t ModifiersOf(const SDL_Keysym& key) {
  uint8_t held = 0;
  if (key.mod & KMOD_SHIFT) held |= HeldShift;
  if (key.mod & KMOD_CTRL) held |= HeldCtrl;
  if (key.mod & KMOD_LALT) held |= HeldAlt;
  if (key.mod & KMOD_NUM) held |= NumLockOn;
  return held;
}

// SDL numbers the buttons left 1, middle 2, right 3; the mask has left 1, right 2, middle 4.
// Another button gives 0, so its press still reports the position but changes no bit.
uint16_t ButtonBit(uint8_t button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 4;
    default: return 0;
  }
}

}  // namespace

// Signals are caught only once the window is open: NoWindow leaves before that.
WindowFrontEnd::WindowFrontEnd() : window_(std::make_unique<SdlWindow>()) { CatchEndingSignals(); }

WindowFrontEnd::~WindowFrontEnd() = default;

bool WindowFrontEnd::Pending() const { return NotedEndingSignal() != 0; }

Inputs WindowFrontEnd::Wait(int64_t untilNs, const LiveClock& clock) {
  Inputs inputs;
  if (window_) {
    const int64_t wait = untilNs < 0 ? -1 : clock.RealNs(std::max<int64_t>(untilNs - clock.NowNs(), 0));
    // Rounded up to whole milliseconds: 1'500'000 ns waits 2 ms. Rounded down, the last fraction
    // would be a timeout of 0, and the wait would end before its time.
    window_->WaitForEvents(wait < 0 ? -1 : static_cast<int>((wait + 999'999) / 1'000'000), SignalWakeFd());
    // What SDL has read from the X server.
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) Handle(event, inputs);
  }
  // Comes after the events, so a signal's status replaces the one a closed window or Ctrl+C set in
  // the same wait.
  if (int signal = NotedEndingSignal(); signal != 0) {
    DrainSignalWake();
    inputs.Ending = ExitStatusFor(signal);
  }
  return inputs;
}

void WindowFrontEnd::Handle(const SDL_Event& event, Inputs& inputs) {
  switch (event.type) {
    case SDL_QUIT: inputs.Ending = ExitStatusFor(SIGHUP); break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_LEAVE) overPicture_ = false;
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.window.event == SDL_WINDOWEVENT_EXPOSED) {
        window_->Resized();
        inputs.Whole = true;
      }
      break;
    case SDL_KEYDOWN: HandleKey(event.key, inputs); break;
    case SDL_KEYUP: keys_.Release(KeyOf(event.key.keysym)); break;
    case SDL_TEXTINPUT: keys_.Text(event.text.text, inputs.Keys); break;
    case SDL_MOUSEMOTION: Point(event.motion.x, event.motion.y, buttons_, inputs); break;
    case SDL_MOUSEBUTTONDOWN: Point(event.button.x, event.button.y, buttons_ | ButtonBit(event.button.button), inputs); break;
    case SDL_MOUSEBUTTONUP:
      Point(event.button.x, event.button.y, static_cast<uint16_t>(buttons_ & ~ButtonBit(event.button.button)), inputs);
      break;
    default: break;
  }
}

void WindowFrontEnd::HandleKey(const SDL_KeyboardEvent& key, Inputs& inputs) {
  KeyPress press = keys_.Press(KeyOf(key.keysym), ModifiersOf(key.keysym), inputs.Keys);
  if (press.What == KeyPress::Kind::Break) inputs.Ending = ExitStatusFor(SIGINT);
  // A held key repeats; without this test it would flip the window to and fro.
  if (press.What == KeyPress::Kind::FullScreen && !key.repeat) {
    window_->ToggleFullScreen();
    inputs.Whole = true;
    UpdateSystemPointer();
  }
}

// Appends each report, so a press and its release read in one wait both reach the caller.
void WindowFrontEnd::Point(int x, int y, uint16_t buttons, Inputs& inputs) {
  CellUnder cell = CellAt(window_->Picture(), x, y);
  overPicture_ = cell.OverPicture;
  buttons_ = buttons;
  inputs.Pointer.push_back({buttons, cell.Column, cell.Row});
  UpdateSystemPointer();
}

void WindowFrontEnd::UpdateSystemPointer() {
  if (window_) window_->ShowSystemPointer(!(overPicture_ && pointerDrawn_));
}

PictureMotion WindowFrontEnd::Show(const ShownPicture& picture) {
  PictureMotion motion;
  if (!window_) return motion;
  PaintResult painted = screen_.Paint(picture);
  if (painted.Changed()) window_->Show(screen_.Pixels(), painted.Lines);
  // Taken from each picture, whether or not a line changed.
  pointerDrawn_ = picture.Overlay.PointerCell >= 0;
  UpdateSystemPointer();
  motion.Blinks = painted.Blinks;
  motion.CursorBlinks = picture.Overlay.CursorVisible;
  return motion;
}

}  // namespace zz
