#include "hosts/window/window_host.h"

#include <algorithm>
#include <csignal>
#include <ctime>

#include "platform/program_exit.h"

namespace zz {

namespace {

volatile std::sig_atomic_t pendingSignal = 0;

extern "C" void NoteSignal(int signal) { pendingSignal = signal; }

void CatchSignals() {
  struct sigaction action{};
  action.sa_handler = NoteSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

// A signal cannot wake SDL's event wait, so no wait lasts longer than this.
constexpr int64_t LongestWaitNs = 100'000'000;

int64_t ClockNs(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// The local wall time now, as nanoseconds since the epoch shifted by the zone offset.
int64_t LocalTimeNs() {
  int64_t ns = ClockNs(CLOCK_REALTIME);
  time_t seconds = static_cast<time_t>(ns / 1'000'000'000);
  tm local{};
  localtime_r(&seconds, &local);
  return ns + static_cast<int64_t>(local.tm_gmtoff) * 1'000'000'000;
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

void TypeAtCursor(VideoMemory& video, TextCursor& cursor, std::string_view text) {
  auto scroll = [&video] {
    for (int row = 1; row < ScreenRows; ++row)
      for (int column = 1; column <= ScreenColumns; ++column)
        video.Store(column, row, video.Char(column, row + 1), video.Attr(column, row + 1));
    for (int column = 1; column <= ScreenColumns; ++column) video.Store(column, ScreenRows, ' ', 0x07);
  };
  auto nextLine = [&] {
    cursor.Column = 1;
    if (cursor.Row < ScreenRows) ++cursor.Row;
    else scroll();
  };
  for (char c : text) {
    if (c == '\r') cursor.Column = 1;
    if (c == '\n') nextLine();
    if (c == '\r' || c == '\n') continue;
    video.Store(cursor.Column, cursor.Row, static_cast<uint8_t>(c), video.Attr(cursor.Column, cursor.Row));
    if (++cursor.Column > ScreenColumns) nextLine();
  }
}

WindowHost::WindowHost() : window_(std::make_unique<SdlWindow>()) {
  CatchSignals();
  originNs_ = ClockNs(CLOCK_MONOTONIC);
  startTimeOfDayNs_ = LocalTimeNs();
}

WindowHost::~WindowHost() = default;

int64_t WindowHost::WallNs() const { return ClockNs(CLOCK_MONOTONIC) - originNs_; }

void WindowHost::AfterClockQuery(Machine& machine) {
  if (machine.EmulatedNs() < nextServiceNs_ && machine.ShownVideo().ChangeCount() == noticedChanges_) return;
  Pace(machine, false);
}

void WindowHost::BeforeInput(Machine& machine) {
  if (machine.EmulatedNs() < nextInputServiceNs_ && machine.ShownVideo().ChangeCount() == noticedChanges_ &&
      ++quickInputLooks_ < 64) {
    lastInputLookNs_ = machine.EmulatedNs();
    return;
  }
  quickInputLooks_ = 0;
  Pace(machine, true);
}

void WindowHost::WaitForKey(Machine& machine) {
  if (ScreenChanged(machine)) Present(machine, WallNs());
  while (machine.Keys().Empty()) WaitUntil(machine, -1);
  int64_t lead = machine.EmulatedNs() - WallNs();
  if (lead < 0) machine.SkipAhead(-lead);  // the time spent waiting is not the program's to catch up on
  nextServiceNs_ = nextInputServiceNs_ = 0;
}

void WindowHost::Pace(Machine& machine, bool input) {
  CheckSignals();
  ReleaseMouse(machine);
  int64_t now = WallNs();
  int64_t emulated = machine.EmulatedNs();
  if (emulated - now < -BehindLimitNs) {
    machine.SkipAhead(now - emulated);
    emulated = now;
  }
  // How far ahead the program may be here. A sleep ends with the wall clock that far past the
  // emulated one, so that the program then runs twice as long before the next.
  int64_t tolerance = RunAheadNs;
  int64_t wakeLead = SyncToleranceNs;
  int64_t inputTolerance = SyncToleranceNs;
  if (input) {
    if (emulated - lastInputLookNs_ < PollingGapNs) inputTolerance = PollingToleranceNs;
    tolerance = wakeLead = inputTolerance;
    lastInputLookNs_ = emulated;
  }
  if (PictureDue(machine, emulated + SyncToleranceNs)) tolerance = wakeLead = SyncToleranceNs;
  if (emulated - now > tolerance) {
    WaitUntil(machine, emulated + wakeLead);
    now = WallNs();
  }
  if (input && now - lastPumpNs_ >= PumpIntervalNs) PumpEvents(machine);
  if (PictureDue(machine, now)) Present(machine, now);
  noticedChanges_ = machine.ShownVideo().ChangeCount();
  int64_t next = now + RunAheadNs;
  if (ScreenChanged(machine)) next = std::min(next, nextFrameNs_ - SyncToleranceNs);
  if (blinks_) next = std::min(next, nextBlinkNs_ - SyncToleranceNs);
  if (!mouseQueue_.empty()) next = std::min(next, pressedAtNs_ + ShortestPressNs);
  nextServiceNs_ = next;
  nextInputServiceNs_ = std::min(next, now + inputTolerance);
}

void WindowHost::WaitUntil(Machine& machine, int64_t wallNs) {
  while (true) {
    int64_t now = WallNs();
    if (wallNs >= 0 ? now >= wallNs : !machine.Keys().Empty()) return;
    // While the program sleeps ahead of the wall clock, what does not come from its video memory
    // still shows at its time: the blink phase, the pointer, a window uncovered; and when it waits
    // for a key, everything.
    bool everything = wallNs < 0;
    int64_t until = wallNs < 0 ? now + LongestWaitNs : std::min(wallNs, now + LongestWaitNs);
    if (blinks_) until = std::min(until, std::max(nextBlinkNs_, nextFrameNs_));
    int64_t waitNs = std::max<int64_t>(until - now, 0);
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>((waitNs + 999'999) / 1'000'000))) {
      Handle(machine, event);
      HandleQueued(machine);
    }
    lastPumpNs_ = WallNs();  // the wait has just read what the X server sent
    CheckSignals();
    ReleaseMouse(machine);
    now = WallNs();
    bool due = (blinks_ && now >= nextBlinkNs_) || redraw_ || OverlayOf(machine) != shownOverlay_ ||
               (everything && ScreenChanged(machine));
    if (due && now >= nextFrameNs_) Present(machine, now);
  }
}

void WindowHost::PumpEvents(Machine& machine) {
  SDL_PumpEvents();
  HandleQueued(machine);
  lastPumpNs_ = WallNs();
}

void WindowHost::HandleQueued(Machine& machine) {
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) Handle(machine, event);
}

void WindowHost::Handle(Machine& machine, const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT: EndWith(128 + SIGHUP);
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_LEAVE) overPicture_ = false;
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.window.event == SDL_WINDOWEVENT_EXPOSED) {
        window_->Resized();
        redraw_ = true;
      }
      break;
    case SDL_KEYDOWN: HandleKey(machine, event.key); break;
    case SDL_KEYUP: keys_.Release(event.key.keysym.scancode); break;
    case SDL_TEXTINPUT: keys_.Text(event.text.text, typed_); break;
    case SDL_MOUSEMOTION: QueueMouse(machine, event.motion.x, event.motion.y, buttons_); break;
    case SDL_MOUSEBUTTONDOWN:
      QueueMouse(machine, event.button.x, event.button.y, buttons_ | ButtonBit(event.button.button));
      break;
    case SDL_MOUSEBUTTONUP:
      QueueMouse(machine, event.button.x, event.button.y,
                 static_cast<uint16_t>(buttons_ & ~ButtonBit(event.button.button)));
      break;
    default: break;
  }
  for (const Keystroke& key : typed_) machine.Keys().Push(key);  // a full buffer drops it, as the BIOS does
  typed_.clear();
}

void WindowHost::HandleKey(Machine& machine, const SDL_KeyboardEvent& key) {
  KeyPress press = keys_.Press(key.keysym.scancode, key.keysym.mod, typed_);
  if (press.What == KeyPress::Kind::Break) EndWith(128 + SIGINT);
  if (press.What == KeyPress::Kind::FullScreen && !key.repeat) {
    window_->ToggleFullScreen();
    redraw_ = true;
    UpdateSystemPointer(machine);
  }
}

void WindowHost::QueueMouse(Machine& machine, int x, int y, uint16_t buttons) {
  CellUnder cell = CellAt(window_->Picture(), x, y);
  overPicture_ = cell.OverPicture;
  MouseReport report{buttons, cell.Column, cell.Row};
  // Movements in a row count only where they end.
  if (!mouseQueue_.empty() && mouseQueue_.back().Buttons == buttons && buttons == buttons_) mouseQueue_.back() = report;
  else mouseQueue_.push_back(report);
  buttons_ = buttons;
  ReleaseMouse(machine);
  UpdateSystemPointer(machine);
}

void WindowHost::ReleaseMouse(Machine& machine) {
  MouseDriver& driver = machine.Mouse();
  while (!mouseQueue_.empty()) {
    const MouseReport& next = mouseQueue_.front();
    // A click whose press and release came together: the release waits until the program has had
    // time to see the button down.
    bool releases = (driver.Buttons() & ~next.Buttons) != 0;
    if (releases && machine.EmulatedNs() < pressedAtNs_ + ShortestPressNs) return;
    if (next.Buttons & ~driver.Buttons()) pressedAtNs_ = machine.EmulatedNs();
    // The cell at column c, row r reads as its top-left pixel, as the text-mode driver reports it.
    driver.MoveTo(8 * (next.Column - 1), 8 * (next.Row - 1));
    driver.SetButtons(next.Buttons);
    mouseQueue_.pop_front();
  }
}

void WindowHost::UpdateSystemPointer(Machine& machine) {
  if (window_) window_->ShowSystemPointer(!(overPicture_ && machine.Mouse().PointerVisible()));
}

void WindowHost::CheckSignals() {
  if (int signal = pendingSignal; signal != 0) EndWith(128 + signal);
}

void WindowHost::EndWith(int status) { throw ProgramExit(status, ""); }

WindowHost::Overlay WindowHost::OverlayOf(Machine& machine) const {
  Overlay overlay;
  const MouseDriver& mouse = machine.Mouse();
  if (mouse.PointerVisible()) overlay.PointerCell = mouse.Y() / 8 * ScreenColumns + mouse.X() / 8;
  const TextCursor& cursor = machine.Cursor();
  overlay.CursorVisible = cursor.Visible();
  if (overlay.CursorVisible) {
    overlay.CursorColumn = cursor.Column;
    overlay.CursorRow = cursor.Row;
    overlay.CursorStart = cursor.StartLine;
    overlay.CursorEnd = cursor.EndLine;
  }
  return overlay;
}

bool WindowHost::ScreenChanged(Machine& machine) const {
  return machine.ShownVideo().ChangeCount() != shownChanges_ || OverlayOf(machine) != shownOverlay_;
}

bool WindowHost::PictureDue(Machine& machine, int64_t atNs) const {
  return (ScreenChanged(machine) || redraw_ || (blinks_ && atNs >= nextBlinkNs_)) && atNs >= nextFrameNs_;
}

void WindowHost::Present(Machine& machine, int64_t nowNs) {
  if (!window_) return;
  Overlay overlay = OverlayOf(machine);
  bool cursorOn = (nowNs / CursorHalfPeriodNs) % 2 == 0;
  TextPicture picture;
  picture.Cells = &machine.ShownVideo().Bytes();
  picture.PointerCell = overlay.PointerCell;
  picture.CursorShown = overlay.CursorVisible && cursorOn && overlay.CursorColumn >= 1 &&
                        overlay.CursorColumn <= ScreenColumns && overlay.CursorRow >= 1 &&
                        overlay.CursorRow <= ScreenRows;
  picture.CursorColumn = overlay.CursorColumn;
  picture.CursorRow = overlay.CursorRow;
  picture.CursorStart = overlay.CursorStart;
  picture.CursorEnd = overlay.CursorEnd;
  picture.BlinkOn = (nowNs / BlinkHalfPeriodNs) % 2 == 0;
  PaintResult painted = rasteriser_.Paint(picture);
  if (painted.Changed() || redraw_)
    window_->Show(rasteriser_.Pixels(), painted.FirstRow * CellHeight, painted.LastRow * CellHeight + CellHeight - 1);
  redraw_ = false;
  blinks_ = painted.Blinks || overlay.CursorVisible;
  int64_t period = overlay.CursorVisible ? CursorHalfPeriodNs : BlinkHalfPeriodNs;
  nextBlinkNs_ = (nowNs / period + 1) * period;
  shownChanges_ = machine.ShownVideo().ChangeCount();
  shownOverlay_ = overlay;
  nextFrameNs_ = nowNs + FrameIntervalNs;
  UpdateSystemPointer(machine);
}

void WindowHost::Finish(Machine& machine) {
  int64_t lead = machine.EmulatedNs() - WallNs();
  if (lead > 0) SDL_Delay(static_cast<uint32_t>(std::min(lead, RunAheadNs) / 1'000'000));
  Close();
}

void WindowHost::ShowExitMessage(Machine& machine, std::string_view message) {
  if (!window_) return;
  TextCursor& cursor = machine.Cursor();
  TypeAtCursor(machine.ShownVideo(), cursor, message);
  cursor.StartLine = static_cast<uint8_t>(cursor.StartLine & ~0x20);  // DOS shows its cursor again
  Present(machine, WallNs());
  pendingSignal = 0;
  try {
    // Any key or click closes the window; so does closing it, or a signal.
    while (true) {
      WaitUntil(machine, WallNs() + LongestWaitNs);
      if (!machine.Keys().Empty() || machine.Mouse().Buttons() != 0) break;
    }
  } catch (const ProgramExit&) {
  }
  Close();
}

}  // namespace zz
