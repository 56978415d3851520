#include "hosts/terminal/terminal_front_end.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <variant>

#include "platform/ending_signals.h"

namespace zz {

namespace {
constexpr uint8_t CtrlL = 12;
}  // namespace

TerminalFrontEnd::TerminalFrontEnd()
    : renderer_(session_.Capabilities(), session_.Depth()), decoder_(KeyDecoder::EscapeDelayFrom(std::getenv("ESCDELAY"))) {
  TerminalSize size = session_.Size();
  renderer_.Resize(size.Columns, size.Rows);
  // Started in a terminal too small (the 80 x 24 a menu's terminal opens with), the game asks it for
  // room; where nothing changes, the notice asks the player.
  if (!renderer_.Fits()) session_.AskForSize({ScreenColumns, ScreenRows});
  ShowNotice();
}

Inputs TerminalFrontEnd::Wait(int64_t untilNs, const LiveClock& clock) {
  Inputs inputs;
  pollfd fds[2] = {{session_.InputFd(), POLLIN, 0}, {session_.WakeFd(), POLLIN, 0}};
  timespec timeout{};
  timespec* limit = nullptr;
  if (untilNs >= 0) {
    int64_t wait = clock.RealNs(std::max<int64_t>(untilNs - clock.NowNs(), 0));
    timeout = {static_cast<time_t>(wait / 1'000'000'000), static_cast<long>(wait % 1'000'000'000)};
    limit = &timeout;
  }
  int ready = ppoll(fds, 2, limit, nullptr);
  int64_t now = clock.NowNs();
  if (ready < 0 && errno != EINTR) {
    LoseTerminal(inputs);
    return inputs;
  }
  if (session_.SignalsPending() || (ready > 0 && (fds[1].revents & POLLIN))) TakeSignals(inputs);
  if (ready > 0 && fds[0].revents) ReadInput(now, inputs);
  decoder_.Expire(now, decoded_);
  Take(decoded_, inputs);
  // Whatever came, a terminal still too small shows why nothing else does (also over what another
  // program wrote meanwhile).
  ShowNotice();
  return inputs;
}

void TerminalFrontEnd::ReadInput(int64_t nowNs, Inputs& inputs) {
  char bytes[256];
  ssize_t count = read(session_.InputFd(), bytes, sizeof bytes);
  if (count < 0 && (errno == EINTR || errno == EAGAIN)) return;
  if (count <= 0) return LoseTerminal(inputs);  // end of file or EIO: the terminal has gone
  decoder_.Feed({bytes, static_cast<size_t>(count)}, nowNs, decoded_);
}

void TerminalFrontEnd::Take(const std::vector<TerminalInput>& decoded, Inputs& inputs) {
  for (const auto& input : decoded) {
    if (std::holds_alternative<CtrlC>(input)) inputs.Ending = ExitStatusFor(SIGINT);
    if (std::holds_alternative<CtrlZ>(input)) inputs.Suspend = true;
    if (const auto* report = std::get_if<CursorReport>(&input))
      if (session_.TakeCursorReport(*report)) renderer_.UseRepeat(session_.Capabilities().Repeat);
    if (!renderer_.Fits()) continue;  // nobody can see the game: what is typed meanwhile goes nowhere
    if (const auto* key = std::get_if<Keystroke>(&input)) {
      // Ctrl+L, as in other terminal programs, also draws the screen afresh over whatever another
      // program wrote to it; the game gets the key all the same.
      if (key->Ascii == CtrlL) inputs.Whole = true;
      inputs.Keys.push_back(*key);
    } else if (const auto* mouse = std::get_if<TerminalMouse>(&input)) {
      if (session_.MouseReporting())
        inputs.Pointer.push_back(
            {mouse->Buttons, mouse->Column - renderer_.FirstColumn() + 1, mouse->Row - renderer_.FirstRow() + 1});
    }
  }
  decoded_.clear();
}

void TerminalFrontEnd::TakeSignals(Inputs& inputs) {
  TerminalSession::Signals signals = session_.TakeSignals();
  if (signals.Terminate == SIGHUP) session_.HangUp();
  if (signals.Terminate != 0) inputs.Ending = ExitStatusFor(signals.Terminate);
  if (signals.Suspend) {
    inputs.Suspend = true;
  } else if (signals.Continued) {
    // Back from a stop from outside: the terminal taken over again, its size and picture unknown.
    session_.TakeOver();
    Resized();
    inputs.HeldUp = inputs.Whole = true;
  } else if (signals.Resized) {
    Resized();
    inputs.Whole = true;
  }
}

void TerminalFrontEnd::LeaveLastPicture() {
  picture_.clear();
  renderer_.LeaveBlank(picture_);
  session_.Send(picture_);
}

void TerminalFrontEnd::Suspend() {
  session_.Suspend();
  // The answer about rep may have come as the terminal was given back.
  renderer_.UseRepeat(session_.Capabilities().Repeat);
  Resized();
}

void TerminalFrontEnd::Resized() {
  TerminalSize size = session_.Size();
  renderer_.Resize(size.Columns, size.Rows);
  ShowNotice();
}

void TerminalFrontEnd::ShowNotice() {
  if (renderer_.Fits() || session_.HungUp()) return;
  picture_.clear();
  renderer_.DrawNotice(picture_);
  Send(picture_);
}

void TerminalFrontEnd::ShowNote(std::string_view note) {
  session_.ShowTitle(note.empty() ? "" : "ZickZack - " + std::string(note));
  renderer_.SetNote(note);
}

PictureMotion TerminalFrontEnd::Show(const ShownPicture& picture) {
  if (picture.Whole) renderer_.Forget();
  ShownScreen screen;
  screen.Video = picture.Video;
  screen.PointerCell = picture.Overlay.PointerCell;
  screen.CursorVisible = picture.Overlay.CursorVisible;
  screen.CursorColumn = picture.Overlay.CursorColumn;
  screen.CursorRow = picture.Overlay.CursorRow;
  screen.BlinkOn = picture.BlinkOn;
  picture_.clear();
  PictureMotion motion;
  motion.Blinks = renderer_.Draw(screen, picture_);  // the terminal's cursor blinks by itself, if at all
  Send(picture_);
  return motion;
}

void TerminalFrontEnd::Send(const std::string& bytes) {
  // A picture that did not arrive whole leaves the terminal showing what nobody knows: the next is
  // drawn whole.
  if (!session_.Send(bytes)) renderer_.Forget();
}

void TerminalFrontEnd::LoseTerminal(Inputs& inputs) {
  session_.HangUp();
  inputs.Ending = ExitStatusFor(SIGHUP);
}

}  // namespace zz
