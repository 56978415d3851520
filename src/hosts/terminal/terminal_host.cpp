#include "hosts/terminal/terminal_host.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <string>
#include <variant>

#include "platform/ending_signals.h"
#include "platform/machine.h"
#include "platform/program_exit.h"

namespace zz {

namespace {
constexpr uint8_t CtrlL = 12;
}  // namespace

TerminalHost::TerminalHost(int speed)
    : clock_(speed), pacing_(clock_, *this), renderer_(session_.Capabilities(), session_.Depth()), decoder_(KeyDecoder::EscapeDelayFrom(std::getenv("ESCDELAY"))) {
  TerminalSize size = session_.Size();
  renderer_.Resize(size.Columns, size.Rows);
  // Started in a terminal too small (the 80 x 24 a menu's terminal opens with), the game asks it for
  // room; where nothing changes, the notice asks the player.
  if (!renderer_.Fits()) session_.AskForSize({ScreenColumns, ScreenRows});
  startTimeOfDayNs_ = LocalTimeNs();
}

TerminalHost::~TerminalHost() = default;

void TerminalHost::Attach(Machine& machine) {
  machine_ = &machine;
  video_ = &machine.ShownVideo();  // the adapter, and so the shown memory, never changes
  if (!renderer_.Fits()) WaitUntilLargeEnough();
}

void TerminalHost::AfterClockQuery(Machine& machine) {
  pacing_.AfterClockQuery(machine.EmulatedNs(), video_->ChangeCount());
}

void TerminalHost::BeforeInput(Machine& machine) {
  if (session_.SignalsPending()) HandleSignals();
  if (!mouse_.Empty()) ReleaseMouse();
  pacing_.BeforeInput(machine.EmulatedNs(), video_->ChangeCount());
}

void TerminalHost::WaitForKey(Machine& machine) {
  pacing_.WaitForKey(machine.EmulatedNs(), [&machine] { return !machine.Keys().Empty(); });
}

void TerminalHost::ShowNote(std::string_view note) {
  session_.ShowTitle(note.empty() ? "" : "ZickZack - " + std::string(note));
  renderer_.SetNote(note);
  if (machine_ != nullptr) pacing_.Show(pacing_.NowNs());
}

void TerminalHost::Wait(int64_t untilNs, bool blocked) {
  waitingForKey_ = blocked;
  if (session_.SignalsPending()) HandleSignals();
  if (!mouse_.Empty()) ReleaseMouse();
  int64_t until = untilNs;
  auto earlier = [&until](int64_t at) {
    if (at >= 0) until = until < 0 ? at : std::min(until, at);
  };
  earlier(decoder_.Deadline().value_or(-1));
  earlier(NextPictureNs(blocked));

  pollfd fds[2] = {{session_.InputFd(), POLLIN, 0}, {session_.WakeFd(), POLLIN, 0}};
  timespec timeout{};
  timespec* limit = nullptr;
  if (until >= 0) {
    int64_t wait = clock_.RealNs(std::max<int64_t>(until - pacing_.NowNs(), 0));
    timeout = {static_cast<time_t>(wait / 1'000'000'000), static_cast<long>(wait % 1'000'000'000)};
    limit = &timeout;
  }
  int ready = ppoll(fds, 2, limit, nullptr);
  int64_t now = pacing_.NowNs();
  if (ready < 0 && errno != EINTR) LoseTerminal();
  if (ready > 0 && (fds[1].revents & POLLIN)) HandleSignals();
  if (ready > 0 && fds[0].revents) ReadInput(now);
  decoder_.Expire(now, inputs_);
  Deliver(inputs_);
  int64_t picture = NextPictureNs(blocked);
  if (picture >= 0 && now >= picture) pacing_.Show(now);
  waitingForKey_ = false;
}

bool TerminalHost::PictureDue(int64_t atNs) const { return ScreenChanged() || BlinkDue(atNs); }

bool TerminalHost::InputForProgram() const { return !machine_->Keys().Empty() || machine_->Mouse().Buttons() != 0; }

int64_t TerminalHost::NextEventNs() const {
  int64_t next = -1;
  auto earlier = [&next](int64_t at) { next = next < 0 ? at : std::min(next, at); };
  if (blinks_) earlier(nextBlinkNs_);
  if (auto deadline = decoder_.Deadline()) earlier(*deadline);
  if (!mouse_.Empty()) earlier(pacing_.WallOf(mouse_.PressedAtNs() + ShortestPressNs));
  return next;
}

int64_t TerminalHost::NextPictureNs(bool blocked) const {
  // While the program sleeps ahead of the wall clock, only what does not come from its video memory
  // is shown at once: the blink phase, the mouse pointer, the cursor.
  int64_t at = -1;
  if (blinks_) at = nextBlinkNs_;
  if (CurrentOverlay() != shownOverlay_ || (blocked && ScreenChanged())) at = 0;
  return at < 0 ? -1 : std::max(at, pacing_.NextFrameNs());
}

void TerminalHost::ReadInput(int64_t nowNs) {
  char bytes[256];
  ssize_t count = read(session_.InputFd(), bytes, sizeof bytes);
  if (count < 0 && (errno == EINTR || errno == EAGAIN)) return;
  if (count <= 0) LoseTerminal();  // end of file or EIO: the terminal has gone
  decoder_.Feed({bytes, static_cast<size_t>(count)}, nowNs, inputs_);
  Deliver(inputs_);
}

void TerminalHost::Deliver(const std::vector<TerminalInput>& inputs) {
  for (const auto& input : inputs) {
    if (std::holds_alternative<CtrlC>(input)) EndBySignal(SIGINT);
    if (std::holds_alternative<CtrlZ>(input)) {
      Suspend();
      continue;
    }
    if (!takesInput_) continue;  // nobody can see the game: what is typed meanwhile goes nowhere
    if (const auto* key = std::get_if<Keystroke>(&input)) {
      // Ctrl+L, as in other terminal programs, also draws the screen afresh over whatever another
      // program wrote to it; the game gets the key all the same.
      if (key->Ascii == CtrlL) Redraw();
      machine_->Keys().Push(*key);  // a full buffer drops the key, as the BIOS does
    } else if (const auto* mouse = std::get_if<TerminalMouse>(&input)) {
      if (session_.MouseReporting())
        mouse_.Add(mouse->Buttons, mouse->Column - renderer_.FirstColumn() + 1, mouse->Row - renderer_.FirstRow() + 1);
    }
  }
  inputs_.clear();
  ReleaseMouse();
}

void TerminalHost::ReleaseMouse() { mouse_.Release(machine_->Mouse(), machine_->EmulatedNs(), waitingForKey_); }

void TerminalHost::HandleSignals() {
  TerminalSession::Signals signals = session_.TakeSignals();
  if (signals.Terminate == SIGHUP) session_.HangUp();
  if (signals.Terminate != 0) EndBySignal(signals.Terminate);
  if (signals.Suspend) Suspend();
  else if (signals.Continued) Continued();
  else if (signals.Resized) Resized();
}

void TerminalHost::Suspend() {
  session_.Suspend();
  Continued();
}

void TerminalHost::Continued() {
  session_.TakeOver();
  // Stopped, the emulated PC stood still; the terminal may have changed meanwhile.
  pacing_.HeldUp(machine_->EmulatedNs());
  Resized();
}

void TerminalHost::Redraw() {
  renderer_.Forget();
  shownChanges_ = ~uint64_t{0};
}

void TerminalHost::Resized() {
  TerminalSize size = session_.Size();
  renderer_.Resize(size.Columns, size.Rows);
  if (!renderer_.Fits()) WaitUntilLargeEnough();
  pacing_.Show(pacing_.NowNs());
}

void TerminalHost::WaitUntilLargeEnough() {
  takesInput_ = false;
  while (!renderer_.Fits()) {
    picture_.clear();
    renderer_.DrawNotice(picture_);
    if (!session_.Send(picture_)) renderer_.Forget();
    pollfd fds[2] = {{session_.InputFd(), POLLIN, 0}, {session_.WakeFd(), POLLIN, 0}};
    if (ppoll(fds, 2, nullptr, nullptr) < 0 && errno != EINTR) LoseTerminal();
    if (fds[0].revents) ReadInput(pacing_.NowNs());
    TerminalSession::Signals signals = session_.TakeSignals();
    if (signals.Terminate == SIGHUP) session_.HangUp();
    if (signals.Terminate != 0) EndBySignal(signals.Terminate);
    if (signals.Resized) {
      TerminalSize size = session_.Size();
      renderer_.Resize(size.Columns, size.Rows);
    }
  }
  takesInput_ = true;
  // The game stood still meanwhile, as if this one moment had lasted that long.
  pacing_.HeldUp(machine_->EmulatedNs());
}

void TerminalHost::Finish(Machine& machine) {
  int64_t lead = pacing_.WallOf(machine.EmulatedNs()) - pacing_.NowNs();
  if (!interrupted_ && lead > 0) {
    int64_t wait = clock_.RealNs(std::min(lead, Pacing::RunAheadNs));
    timespec pause = {0, static_cast<long>(wait)};
    nanosleep(&pause, nullptr);
  }
  // The last picture (the blank screen of the orderly end, a message) reaches the terminal before
  // it is given back: without an alternate screen it is what stays there.
  if (!interrupted_ && PictureDue(pacing_.NowNs())) Present(pacing_.NowNs());
  if (!interrupted_ && !session_.HungUp() && renderer_.Fits()) {
    picture_.clear();
    renderer_.LeaveBlank(picture_);
    session_.Send(picture_);
  }
  Restore();
}

void TerminalHost::EndBySignal(int signal) {
  interrupted_ = true;
  throw ProgramExit(ExitStatusFor(signal), "");
}

void TerminalHost::LoseTerminal() {
  session_.HangUp();
  EndBySignal(SIGHUP);
}

TerminalHost::Overlay TerminalHost::CurrentOverlay() const { return OverlayOf(*machine_); }

bool TerminalHost::ScreenChanged() const {
  return video_->ChangeCount() != shownChanges_ || CurrentOverlay() != shownOverlay_;
}

void TerminalHost::Present(int64_t nowNs) {
  if (session_.HungUp() || !renderer_.Fits()) return;
  Overlay overlay = CurrentOverlay();
  ShownScreen screen;
  screen.Video = video_;
  screen.PointerCell = overlay.PointerCell;
  screen.CursorVisible = overlay.CursorVisible;
  screen.CursorColumn = overlay.CursorColumn;
  screen.CursorRow = overlay.CursorRow;
  screen.BlinkOn = (nowNs / BlinkHalfPeriodNs) % 2 == 0;
  picture_.clear();
  blinks_ = renderer_.Draw(screen, picture_);
  // A picture that did not arrive whole leaves the terminal showing what nobody knows: the next is
  // drawn whole.
  if (!session_.Send(picture_)) renderer_.Forget();
  shownChanges_ = video_->ChangeCount();
  shownOverlay_ = overlay;
  nextBlinkNs_ = (nowNs / BlinkHalfPeriodNs + 1) * BlinkHalfPeriodNs;
}

}  // namespace zz
