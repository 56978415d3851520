/*
 * Paces the emulated machine by the wall clock and feeds it the window's keys and mouse. The
 * machine's calls go to pacing_, which has the window sleep and draw through the PacedHost
 * methods; Wait sleeps, empties SDL's queue and shows a picture that has fallen due. Keys go
 * straight into the machine's buffer, while mouse reports pass through mouse_, from which
 * ReleaseMouse hands them to the driver. Closing the window, Ctrl+C and signals end the program by
 * throwing ProgramExit. Attach must come before events or pictures, which use machine_.
 */
#include "hosts/window/window_host.h"

#include <algorithm>
#include <csignal>

#include "platform/ending_signals.h"
#include "platform/program_exit.h"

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

uint16_t ButtonBit(uint8_t button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 4;
    default: return 0;
  }
}

}  // namespace

// clock_ is declared before pacing_ and so exists when pacing_ is given it; the window is not open
// yet at that moment.
WindowHost::WindowHost() : pacing_(clock_, *this), window_(std::make_unique<SdlWindow>()) {
  CatchEndingSignals();
  startTimeOfDayNs_ = LocalTimeNs();
}

WindowHost::~WindowHost() = default;

void WindowHost::AfterClockQuery(Machine& machine) {
  pacing_.AfterClockQuery(machine.EmulatedNs(), machine.ShownVideo().ChangeCount());
}

// A noted signal ends the program here, before the pacing is asked anything.
void WindowHost::BeforeInput(Machine& machine) {
  CheckSignals();
  if (!mouse_.Empty()) ReleaseMouse();
  pacing_.BeforeInput(machine.EmulatedNs(), machine.ShownVideo().ChangeCount());
}

void WindowHost::WaitForKey(Machine& machine) {
  pacing_.WaitForKey(machine.EmulatedNs(), [&machine] { return !machine.Keys().Empty(); });
}

void WindowHost::Wait(int64_t untilNs, bool blocked) {
  waitingForKey_ = blocked;
  CheckSignals();
  if (!mouse_.Empty()) ReleaseMouse();
  int64_t now = pacing_.NowNs();
  int64_t until = untilNs;
  // The earlier of the two times ends the sleep. A negative time means none, so it must be kept
  // out of the minimum.
  if (int64_t picture = NextPictureNs(blocked); picture >= 0) until = until < 0 ? picture : std::min(until, picture);
  // Rounded up: 2.5 ms left give 3, so the wait does not end just short of its time.
  int timeoutMs = until < 0 ? -1 : static_cast<int>((std::max<int64_t>(until - now, 0) + 999'999) / 1'000'000);
  window_->WaitForEvents(timeoutMs, SignalWakeFd());
  HandleQueued();
  CheckSignals();
  ReleaseMouse();
  now = pacing_.NowNs();
  // Asked anew, since the events just handled may have changed the picture or wanted a redraw.
  int64_t picture = NextPictureNs(blocked);
  if (picture >= 0 && now >= picture) pacing_.Show(now);
  waitingForKey_ = false;
}

bool WindowHost::PictureDue(int64_t atNs) const { return screen_.Due(atNs, machine_->ShownVideo(), CurrentOverlay()); }

// A held button counts as input, a mere movement of the pointer does not.
bool WindowHost::InputForProgram() const { return !machine_->Keys().Empty() || machine_->Mouse().Buttons() != 0; }

int64_t WindowHost::NextEventNs() const {
  int64_t next = -1;
  auto earlier = [&next](int64_t at) { next = next < 0 ? at : std::min(next, at); };
  if (int64_t change = screen_.NextChangeNs(); change >= 0) earlier(change);
  // The press is timed on the emulated clock, so its end is converted to wall time before the two
  // are compared.
  if (!mouse_.Empty()) earlier(pacing_.WallOf(mouse_.PressedAtNs() + ShortestPressNs));
  return next;
}

void WindowHost::HandleQueued() {
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) Handle(event);
}

void WindowHost::Handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT: throw ProgramExit(ExitStatusFor(SIGHUP), "");
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_LEAVE) overPicture_ = false;
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.window.event == SDL_WINDOWEVENT_EXPOSED) {
        window_->Resized();
        screen_.Redraw();
      }
      break;
    case SDL_KEYDOWN: HandleKey(event.key); break;
    case SDL_KEYUP: keys_.Release(KeyOf(event.key.keysym)); break;
    case SDL_TEXTINPUT: keys_.Text(event.text.text, typed_); break;
    // The held buttons come from the queue, since the driver may not have been given the latest
    // report yet.
    case SDL_MOUSEMOTION: QueueMouse(event.motion.x, event.motion.y, mouse_.Buttons()); break;
    case SDL_MOUSEBUTTONDOWN:
      QueueMouse(event.button.x, event.button.y, mouse_.Buttons() | ButtonBit(event.button.button));
      break;
    case SDL_MOUSEBUTTONUP:
      QueueMouse(event.button.x, event.button.y, static_cast<uint16_t>(mouse_.Buttons() & ~ButtonBit(event.button.button)));
      break;
    default: break;
  }
  for (const Keystroke& key : typed_) machine_->Keys().Push(key);  // a full buffer drops it, as the BIOS does
  typed_.clear();
}

void WindowHost::HandleKey(const SDL_KeyboardEvent& key) {
  KeyPress press = keys_.Press(KeyOf(key.keysym), ModifiersOf(key.keysym), typed_);
  if (press.What == KeyPress::Kind::Break) throw ProgramExit(ExitStatusFor(SIGINT), "");
  if (press.What == KeyPress::Kind::FullScreen && !key.repeat) {
    window_->ToggleFullScreen();
    screen_.Redraw();
    UpdateSystemPointer();
  }
}

void WindowHost::QueueMouse(int x, int y, uint16_t buttons) {
  CellUnder cell = CellAt(window_->Picture(), x, y);
  overPicture_ = cell.OverPicture;
  mouse_.Add(buttons, cell.Column, cell.Row);
  ReleaseMouse();
  UpdateSystemPointer();
}

void WindowHost::UpdateSystemPointer() {
  if (window_) window_->ShowSystemPointer(!(overPicture_ && machine_->Mouse().PointerVisible()));
}

void WindowHost::CheckSignals() {
  if (int signal = NotedEndingSignal(); signal != 0) {
    // Left undrained, the wake descriptor would end a later wait at once.
    DrainSignalWake();
    throw ProgramExit(ExitStatusFor(signal), "");
  }
}

WindowHost::Overlay WindowHost::CurrentOverlay() const { return OverlayOf(*machine_); }

void WindowHost::Present(int64_t nowNs) {
  if (!window_) return;
  // After a resize the window must be drawn even if Paint finds no changed line, so a wanted
  // redraw is noted before painting and calls Show by itself.
  const bool whole = screen_.RedrawWanted();
  PaintResult painted = screen_.Paint(machine_->ShownVideo(), CurrentOverlay(), nowNs);
  if (painted.Changed() || whole) window_->Show(screen_.Pixels(), painted.Lines);
  UpdateSystemPointer();
}

void WindowHost::Finish(Machine& machine) {
  // Positive when the machine has run ahead of the wall clock. The sleep is capped at RunAheadNs
  // and rounded down to milliseconds; no events are handled during it.
  int64_t lead = pacing_.WallOf(machine.EmulatedNs()) - pacing_.NowNs();
  if (lead > 0) SDL_Delay(static_cast<uint32_t>(std::min(lead, Pacing::RunAheadNs) / 1'000'000));
  Close();
}

void WindowHost::ShowExitMessage(Machine& machine, std::string_view message) {
  if (!window_) return;
  TextCursor& cursor = machine.Cursor();
  TypeAtCursor(machine.ShownVideo(), cursor, message);
  // Bit 5 of the VGA's cursor start value turns the cursor off; clearing it makes 0x26 into 0x06
  // and leaves the start line alone.
  cursor.StartLine = static_cast<uint8_t>(cursor.StartLine & ~0x20);  // DOS shows its cursor again
  // Shown before the loop, which a key still in the buffer or a held button ends without a single
  // Wait.
  pacing_.Show(pacing_.NowNs());
  try {
    // Any key or click closes the window; so does closing it, or a signal.
    while (machine.Keys().Empty() && machine.Mouse().Buttons() == 0) Wait(pacing_.NowNs() + ExitMessageLookNs, true);
  } catch (const ProgramExit&) {
  }
  Close();
}

}  // namespace zz
