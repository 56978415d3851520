#include "hosts/terminal/terminal_host.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <variant>

#include "hosts/terminal/curses_wide.h"
#include "platform/machine.h"
#include "platform/program_exit.h"

namespace zz {

namespace {

// How many looks at input may pass without reading the wall clock.
constexpr int QuickInputLooks = 64;

// How often input is looked for while the program runs without sleeping.
constexpr int64_t PollIntervalNs = 1'000'000;

int64_t ClockNs(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// The local wall time now, as nanoseconds since the epoch shifted by the zone offset, so that its
// remainder of a day is the local time of day.
int64_t LocalTimeNs() {
  int64_t ns = ClockNs(CLOCK_REALTIME);
  time_t seconds = static_cast<time_t>(ns / 1'000'000'000);
  tm local{};
  localtime_r(&seconds, &local);
  return ns + static_cast<int64_t>(local.tm_gmtoff) * 1'000'000'000;
}

}  // namespace

TerminalHost::TerminalHost() : renderer_(session_.Depth()) {
  TerminalSize size = session_.Size();
  renderer_.Resize(size.Columns, size.Rows);
  originNs_ = ClockNs(CLOCK_MONOTONIC);
  startTimeOfDayNs_ = LocalTimeNs();
}

TerminalHost::~TerminalHost() = default;

int64_t TerminalHost::WallNs() const { return ClockNs(CLOCK_MONOTONIC) - originNs_; }

void TerminalHost::Attach(Machine& machine) {
  if (!renderer_.Fits()) WaitUntilLargeEnough(machine);
}

void TerminalHost::AfterClockQuery(Machine& machine) {
  // The hot path of every busy loop: nothing to do until the program may have run too far ahead or
  // has changed the screen.
  if (machine.EmulatedNs() < nextServiceNs_ && machine.ShownVideo().ChangeCount() == noticedChanges_) return;
  Pace(machine, false);
}

void TerminalHost::BeforeInput(Machine& machine) {
  // A polling loop looks at input microseconds apart; until its clock reaches the point where it
  // would have to sleep, nothing new can be there. Every so many looks the wall clock is read anyway,
  // for a loop that looks at input without querying the clock.
  if (machine.EmulatedNs() < nextInputServiceNs_ && machine.ShownVideo().ChangeCount() == noticedChanges_ &&
      ++quickInputLooks_ < QuickInputLooks) {
    lastInputCheckNs_ = machine.EmulatedNs();
    return;
  }
  quickInputLooks_ = 0;
  Pace(machine, true);
}

void TerminalHost::WaitForKey(Machine& machine) {
  if (ScreenChanged(machine)) Present(machine, WallNs());
  while (machine.Keys().Empty()) Wait(machine, -1, true);
  // The time spent waiting is not the program's to catch up on.
  int64_t lead = machine.EmulatedNs() - WallNs();
  if (lead < 0) machine.SkipAhead(-lead);
  PlanNextService(machine, WallNs());
  nextInputServiceNs_ = 0;
}

void TerminalHost::Pace(Machine& machine, bool input) {
  if (session_.SignalsPending()) HandleSignals(machine);
  if (!mouseQueue_.empty()) ReleaseMouse(machine);
  int64_t now = WallNs();
  int64_t emulated = machine.EmulatedNs();
  if (emulated - now < -BehindLimitNs) {
    machine.SkipAhead(now - emulated);
    emulated = now;
  }
  // How far ahead the program may be here. Sleeping ends with the wall clock that far past the
  // emulated one, so that the program then runs twice as long before the next sleep.
  int64_t tolerance = RunAheadNs;
  int64_t wakeLead = SyncToleranceNs;
  int64_t inputTolerance = SyncToleranceNs;
  if (input) {
    if (emulated - lastInputCheckNs_ < PollingGapNs) inputTolerance = PollingToleranceNs;
    tolerance = wakeLead = inputTolerance;
    lastInputCheckNs_ = emulated;
  }
  int64_t syncedNs = emulated + SyncToleranceNs;
  if ((ScreenChanged(machine) || BlinkDue(syncedNs)) && syncedNs >= nextFrameNs_)
    tolerance = wakeLead = SyncToleranceNs;
  if (emulated - now > tolerance) {
    SleepUntil(machine, emulated + wakeLead);
    now = WallNs();
  }
  if (input && now - lastPollNs_ >= PollIntervalNs) {
    Wait(machine, now, false);
    now = WallNs();
  }
  if ((ScreenChanged(machine) || BlinkDue(now)) && now >= nextFrameNs_) Present(machine, now);
  PlanNextService(machine, now);
  nextInputServiceNs_ = std::min(nextServiceNs_, now + inputTolerance);
}

void TerminalHost::PlanNextService(Machine& machine, int64_t nowNs) {
  noticedChanges_ = machine.ShownVideo().ChangeCount();
  int64_t next = nowNs + RunAheadNs;
  if (ScreenChanged(machine)) next = std::min(next, nextFrameNs_ - SyncToleranceNs);
  if (blinks_) next = std::min(next, nextBlinkNs_ - SyncToleranceNs);
  if (auto deadline = decoder_.Deadline()) next = std::min(next, *deadline);
  if (!mouseQueue_.empty()) next = std::min(next, pressedAtNs_ + ShortestPressNs);
  nextServiceNs_ = next;
}

void TerminalHost::SleepUntil(Machine& machine, int64_t wallNs) {
  while (WallNs() < wallNs) Wait(machine, wallNs, false);
}

void TerminalHost::Wait(Machine& machine, int64_t deadlineNs, bool showChanges) {
  int64_t until = deadlineNs;
  auto earlier = [&until](int64_t at) {
    if (at >= 0) until = until < 0 ? at : std::min(until, at);
  };
  earlier(decoder_.Deadline().value_or(-1));
  earlier(NextPictureNs(machine, showChanges));

  pollfd fds[2] = {{session_.InputFd(), POLLIN, 0}, {session_.WakeFd(), POLLIN, 0}};
  timespec timeout{};
  timespec* limit = nullptr;
  if (until >= 0) {
    int64_t wait = std::max<int64_t>(until - WallNs(), 0);
    timeout = {static_cast<time_t>(wait / 1'000'000'000), static_cast<long>(wait % 1'000'000'000)};
    limit = &timeout;
  }
  int ready = ppoll(fds, 2, limit, nullptr);
  int64_t now = WallNs();
  lastPollNs_ = now;
  if (ready < 0 && errno != EINTR) LoseTerminal();
  if (ready > 0 && (fds[1].revents & POLLIN)) HandleSignals(machine);
  if (ready > 0 && fds[0].revents) ReadInput(machine, now);
  decoder_.Expire(now, inputs_);
  Deliver(machine, inputs_);
  int64_t picture = NextPictureNs(machine, showChanges);
  if (picture >= 0 && now >= picture) Present(machine, now);
}

int64_t TerminalHost::NextPictureNs(Machine& machine, bool showChanges) const {
  // While the program sleeps ahead of the wall clock, only what does not come from its video memory
  // is shown at once: the blink phase, the mouse pointer, the cursor.
  int64_t at = -1;
  if (blinks_) at = nextBlinkNs_;
  if (OverlayOf(machine) != shownOverlay_ || (showChanges && ScreenChanged(machine))) at = 0;
  return at < 0 ? -1 : std::max(at, nextFrameNs_);
}

void TerminalHost::ReadInput(Machine& machine, int64_t nowNs) {
  char bytes[256];
  ssize_t count = read(session_.InputFd(), bytes, sizeof bytes);
  if (count < 0 && (errno == EINTR || errno == EAGAIN)) return;
  if (count <= 0) LoseTerminal();  // end of file or EIO: the terminal has gone
  decoder_.Feed({bytes, static_cast<size_t>(count)}, nowNs, inputs_);
  Deliver(machine, inputs_);
}

void TerminalHost::Deliver(Machine& machine, const std::vector<TerminalInput>& inputs) {
  for (const auto& input : inputs) {
    if (std::holds_alternative<CtrlC>(input)) EndBySignal(SIGINT);
    if (!takesInput_) continue;  // nobody can see the game: what is typed meanwhile goes nowhere
    if (const auto* key = std::get_if<Keystroke>(&input)) {
      machine.Keys().Push(*key);  // a full buffer drops the key, as the BIOS does
    } else if (const auto* mouse = std::get_if<TerminalMouse>(&input)) {
      if (session_.MouseReporting()) mouseQueue_.push_back(*mouse);
    }
  }
  inputs_.clear();
  ReleaseMouse(machine);
}

void TerminalHost::ReleaseMouse(Machine& machine) {
  MouseDriver& driver = machine.Mouse();
  while (!mouseQueue_.empty()) {
    const TerminalMouse& next = mouseQueue_.front();
    // A tap sends its press and release together; the release waits until the program has had
    // time to see the button down.
    bool releases = (driver.Buttons() & ~next.Buttons) != 0;
    if (releases && machine.EmulatedNs() < pressedAtNs_ + ShortestPressNs && mouseQueue_.size() < MouseQueueLimit)
      return;
    if (next.Buttons & ~driver.Buttons()) pressedAtNs_ = machine.EmulatedNs();
    // The cell at column c, row r reads as its top-left pixel, as the text-mode driver reports it.
    int column = next.Column - renderer_.FirstColumn() + 1;
    int row = next.Row - renderer_.FirstRow() + 1;
    driver.MoveTo(8 * (column - 1), 8 * (row - 1));
    driver.SetButtons(next.Buttons);
    mouseQueue_.pop_front();
  }
}

void TerminalHost::HandleSignals(Machine& machine) {
  TerminalSession::Signals signals = session_.TakeSignals();
  if (signals.Terminate == SIGHUP) session_.HangUp();
  if (signals.Terminate != 0) EndBySignal(signals.Terminate);
  if (signals.Resized) Resized(machine);
}

void TerminalHost::Resized(Machine& machine) {
  TerminalSize size = session_.Size();
  resizeterm(size.Rows, size.Columns);
  renderer_.Resize(size.Columns, size.Rows);
  if (!renderer_.Fits()) WaitUntilLargeEnough(machine);
  Present(machine, WallNs());
}

void TerminalHost::WaitUntilLargeEnough(Machine& machine) {
  int64_t startNs = WallNs();
  takesInput_ = false;
  while (!renderer_.Fits()) {
    renderer_.DrawNotice();
    pollfd fds[2] = {{session_.InputFd(), POLLIN, 0}, {session_.WakeFd(), POLLIN, 0}};
    if (ppoll(fds, 2, nullptr, nullptr) < 0 && errno != EINTR) LoseTerminal();
    if (fds[0].revents) ReadInput(machine, WallNs());
    TerminalSession::Signals signals = session_.TakeSignals();
    if (signals.Terminate == SIGHUP) session_.HangUp();
    if (signals.Terminate != 0) EndBySignal(signals.Terminate);
    if (signals.Resized) {
      TerminalSize size = session_.Size();
      resizeterm(size.Rows, size.Columns);
      renderer_.Resize(size.Columns, size.Rows);
    }
  }
  takesInput_ = true;
  // The game stood still meanwhile, as if this one moment had lasted that long.
  machine.SkipAhead(WallNs() - startNs);
}

void TerminalHost::Finish(Machine& machine) {
  int64_t lead = machine.EmulatedNs() - WallNs();
  if (!interrupted_ && lead > 0) {
    int64_t wait = std::min(lead, RunAheadNs);
    timespec pause = {0, static_cast<long>(wait)};
    nanosleep(&pause, nullptr);
  }
  Restore();
}

void TerminalHost::EndBySignal(int signal) {
  interrupted_ = true;
  throw ProgramExit(128 + signal, "");
}

void TerminalHost::LoseTerminal() {
  session_.HangUp();
  EndBySignal(SIGHUP);
}

TerminalHost::Overlay TerminalHost::OverlayOf(Machine& machine) const {
  Overlay overlay;
  const MouseDriver& mouse = machine.Mouse();
  if (mouse.PointerVisible()) overlay.PointerCell = mouse.Y() / 8 * ScreenColumns + mouse.X() / 8;
  const TextCursor& cursor = machine.Cursor();
  overlay.CursorVisible = cursor.Visible();
  if (overlay.CursorVisible) {
    overlay.CursorColumn = cursor.Column;
    overlay.CursorRow = cursor.Row;
  }
  return overlay;
}

bool TerminalHost::ScreenChanged(Machine& machine) const {
  return machine.ShownVideo().ChangeCount() != shownChanges_ || OverlayOf(machine) != shownOverlay_;
}

void TerminalHost::Present(Machine& machine, int64_t nowNs) {
  if (session_.HungUp() || !renderer_.Fits()) return;
  Overlay overlay = OverlayOf(machine);
  ShownScreen screen;
  screen.Video = &machine.ShownVideo();
  screen.PointerCell = overlay.PointerCell;
  screen.CursorVisible = overlay.CursorVisible;
  screen.CursorColumn = overlay.CursorColumn;
  screen.CursorRow = overlay.CursorRow;
  screen.BlinkOn = (nowNs / BlinkHalfPeriodNs) % 2 == 0;
  blinks_ = renderer_.Draw(screen);
  shownChanges_ = machine.ShownVideo().ChangeCount();
  shownOverlay_ = overlay;
  nextFrameNs_ = nowNs + FrameIntervalNs;
  nextBlinkNs_ = (nowNs / BlinkHalfPeriodNs + 1) * BlinkHalfPeriodNs;
}

}  // namespace zz
