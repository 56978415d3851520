#include "hosts/terminal/terminal_session.h"

#include "hosts/terminal/repeat_probe.h"
#include "hosts/terminal/size_request.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/ending_signals.h"

namespace zz {

namespace {

constexpr std::string_view MouseOn = "\x1b[?1000h\x1b[?1002h\x1b[?1003h\x1b[?1006h";
constexpr std::string_view MouseOff = "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l";

// What the handlers of the terminal's own signals need: a handler gets no context of its own. Each
// flag is taken with one exchange, so that a signal that comes while it is taken is not lost.
struct HandlerState {
  std::atomic<bool> Resized = false;
  std::atomic<bool> Suspend = false;
  std::atomic<bool> Continued = false;
};
static_assert(std::atomic<bool>::is_always_lock_free, "set from signal handlers");
HandlerState handlerState;

void OnResize(int) {
  handlerState.Resized = true;
  WakeSignalWaiter();
}

// Ctrl+Z from outside (the key itself arrives as a byte in raw mode), and the stops a terminal sends
// a program that is not in its foreground, which must not find it with the game's screen and mouse
// reporting on: all of them give the terminal back first.
void OnSuspend(int) {
  handlerState.Suspend = true;
  WakeSignalWaiter();
}

void OnContinue(int) {
  handlerState.Continued = true;
  WakeSignalWaiter();
}

constexpr int StopSignals[] = {SIGTSTP, SIGTTOU, SIGTTIN};

void Install(int signal, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

void InstallHandlers() {
  CatchEndingSignals();
  Install(SIGWINCH, OnResize, SA_RESTART);
  for (int signal : StopSignals) Install(signal, OnSuspend, SA_RESTART);
  Install(SIGCONT, OnContinue, SA_RESTART);
}

// The ending signals stay caught to the end of the process: a signal that comes while the program
// finishes is still noted, and still gives back what remains to be given back.
void RemoveHandlers() {
  for (int signal : {SIGWINCH, SIGTSTP, SIGTTOU, SIGTTIN, SIGCONT}) Install(signal, SIG_DFL, 0);
}

// The Linux console names a mouse key, yet reports the mouse only through a running mouse daemon.
bool ReportsMouse(const TerminalCapabilities& caps, const char* term) {
  if (caps.MouseKey.empty()) return false;
  bool console = term != nullptr && std::string_view(term).substr(0, 5) == "linux";
  return !console || access("/dev/gpmctl", F_OK) == 0;
}

bool WriteAll(std::string_view bytes) { return WriteAllTo(STDOUT_FILENO, bytes); }

// While it lives, the terminal's own stop signals wait: the terminal is given back or taken over
// even from outside its foreground, where each write and each change of modes would otherwise
// stop the program half way (and, with them caught, try again for ever).
class StopSignalsHeld {
 public:
  StopSignalsHeld() {
    sigset_t stops;
    sigemptyset(&stops);
    for (int signal : StopSignals) sigaddset(&stops, signal);
    sigprocmask(SIG_BLOCK, &stops, &before_);
  }
  ~StopSignalsHeld() { sigprocmask(SIG_SETMASK, &before_, nullptr); }
  StopSignalsHeld(const StopSignalsHeld&) = delete;
  StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

 private:
  sigset_t before_;
};

// Input byte by byte as it comes, no echo, no signal keys (Ctrl+C, Ctrl+Z and Ctrl+S arrive as
// bytes), Enter as 13; output untouched but for line feeds, which move the cursor down and nothing
// else.
termios RawModes(termios modes) {
  modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | ISIG | IEXTEN);
  modes.c_iflag &= ~static_cast<tcflag_t>(IXON | BRKINT | PARMRK | ICRNL | INLCR | IGNCR);
  modes.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  return modes;
}

// Continued outside the terminal's foreground (the shell's bg): stopped again, as a program that
// writes to the terminal from there is, until the shell brings it to the front. A group that no
// shell watches is not stopped (the signal is dropped), and goes on.
void StopWhileInBackground() {
  for (pid_t front = tcgetpgrp(STDIN_FILENO); front >= 0 && front != getpgrp(); front = tcgetpgrp(STDIN_FILENO)) {
    handlerState.Continued = false;
    Install(SIGTTOU, SIG_DFL, 0);
    raise(SIGTTOU);
    Install(SIGTTOU, OnSuspend, SA_RESTART);
    if (!handlerState.Continued.exchange(false)) return;
  }
}

}  // namespace

bool WriteAllTo(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<size_t>(written));
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // Someone made the terminal non-blocking: wait for room as a blocking write would, unless an
      // ending signal came meanwhile.
      pollfd room{fd, POLLOUT, 0};
      if (poll(&room, 1, -1) < 0 && (errno != EINTR || NotedEndingSignal() != 0)) return false;
      continue;
    }
    return false;
  }
  return true;
}

TerminalSession::TerminalSession() {
  // Noted now: a terminal that has hung up may no longer say it is one.
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) onTerminal_[fd] = isatty(fd);
  if (!onTerminal_[STDIN_FILENO] || !onTerminal_[STDOUT_FILENO])
    throw NoTerminal("ZickZack braucht ein Terminal für Ein- und Ausgabe.");
  const char* term = std::getenv("TERM");
  std::optional<TerminalCapabilities> caps = ReadTerminfo(term);
  if (!caps) throw NoTerminal("Unbekannter Terminaltyp (TERM).");
  // A terminal that cannot place the cursor could show nothing of the screen.
  if (caps->CursorAddress.empty()) throw NoTerminal("Terminaltyp ohne Cursorsteuerung (TERM).");
  caps_ = std::move(*caps);
  if (!caps_.Foreground.empty() && !caps_.Background.empty()) depth_ = DepthFor(caps_.Colours, caps_.Pairs);
  mouse_ = ReportsMouse(caps_, term);

  termios original{};
  if (tcgetattr(STDIN_FILENO, &original) == 0) original_ = original;
  InstallHandlers();
  SetTerminalRestore(GiveBackBytes(), original_ ? &*original_ : nullptr);
  TakeOver();
  AskWhetherRepeatWorks();
}

void TerminalSession::AskWhetherRepeatWorks() {
  // Asked once. The first picture clears what the question wrote, and until the answer comes the
  // pictures do without rep.
  std::string question = RepeatQuestion(caps_);
  if (!question.empty() && WriteAll(question)) {
    repeat_ = caps_.Repeat;
    repeatAskedAt_ = std::chrono::steady_clock::now();
  }
  caps_.Repeat.clear();
}

bool TerminalSession::TakeCursorReport(const CursorReport& report) {
  if (!repeatAskedAt_) return false;
  std::optional<bool> works = RepeatAnswer(report);
  if (!works) return false;
  repeatAskedAt_.reset();
  if (!*works) return false;
  caps_.Repeat = std::move(repeat_);
  return true;
}

void TerminalSession::AwaitRepeatAnswer() {
  if (!repeatAskedAt_) return;
  const auto end = *repeatAskedAt_ + std::chrono::milliseconds(RepeatAnswerMs);
  std::string answer;
  while (repeatAskedAt_) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd input{STDIN_FILENO, POLLIN, 0};
    int ready = poll(&input, 1, static_cast<int>(left.count()) + 1);
    if (ready < 0 && errno == EINTR && NotedEndingSignal() == 0) continue;
    if (ready <= 0) break;
    char bytes[64];
    ssize_t got = read(STDIN_FILENO, bytes, sizeof bytes);
    if (got <= 0) break;
    answer.append(bytes, static_cast<size_t>(got));
    if (std::optional<CursorReport> report = QuestionRowReport(answer)) TakeCursorReport(*report);
  }
  repeatAskedAt_.reset();
}

TerminalSession::~TerminalSession() { Restore(); }

void TerminalSession::Restore() {
  if (restored_) return;
  restored_ = true;
  if (!hungUp_) GiveBack();
  // Only now: a signal that ends the program during the give-back still gives the terminal back.
  ClearTerminalRestore();
  RemoveHandlers();
}

std::string TerminalSession::GiveBackBytes() const {
  std::string bytes;
  if (mouse_) bytes += MouseOff;
  // The cursor is shown once more on the main screen: terminals with one saved-cursor slot (those
  // built on libvterm) would otherwise bring back the hidden cursor that scrolling saved there.
  bytes += caps_.AttributesOff + caps_.CursorNormal + caps_.LeaveScreen + caps_.CursorNormal;
  return bytes;
}

void TerminalSession::GiveBack() {
  AwaitRepeatAnswer();
  StopSignalsHeld held;
  WriteAll(GiveBackBytes());
  if (original_) tcsetattr(STDIN_FILENO, TCSADRAIN, &*original_);
}

void TerminalSession::Suspend() {
  if (restored_ || hungUp_) return;
  GiveBack();
  // Stopped here until the shell continues the program.
  Install(SIGTSTP, SIG_DFL, 0);
  raise(SIGTSTP);
  Install(SIGTSTP, OnSuspend, SA_RESTART);
  handlerState.Continued = false;  // the return from this very stop
  TakeOver();
}

void TerminalSession::TakeOver() {
  if (restored_ || hungUp_) return;
  StopWhileInBackground();
  StopSignalsHeld held;
  if (original_) {
    termios raw = RawModes(*original_);
    tcsetattr(STDIN_FILENO, TCSADRAIN, &raw);
  }
  // What the screen showed is not known now: the next picture draws everything.
  std::string bytes = caps_.EnterScreen;
  if (mouse_) bytes += MouseOn;
  WriteAll(bytes);
}

bool TerminalSession::Send(std::string_view bytes) { return hungUp_ || restored_ || WriteAll(bytes); }

void TerminalSession::HangUp() {
  if (hungUp_) return;
  hungUp_ = true;
  RestoreTerminalNow();
  ClearTerminalRestore();
  int null = open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null < 0) return;
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
    if (onTerminal_[fd]) dup2(null, fd);
  close(null);
}

void TerminalSession::ShowTitle(std::string_view text) {
  if (restored_ || hungUp_ || (text.empty() && !titled_)) return;
  if (caps_.StatusLine && !caps_.ToStatusLine.empty() && !caps_.FromStatusLine.empty()) {
    // A status line: cleared where the terminal can, else left saying the program's name.
    const std::string& start = caps_.ToStatusLine;
    const std::string& end = caps_.FromStatusLine;
    WriteAll(!text.empty()                     ? start + std::string(text) + end
             : !caps_.ClearStatusLine.empty() ? caps_.ClearStatusLine
                                              : start + "ZickZack" + end);
  } else if (caps_.XtermTitle) {
    // xterm's stack of titles: pushed before the first, popped after the last. A terminal without
    // the stack is at least left saying the program's name.
    if (!titled_) WriteAll("\x1b[22;0t");
    WriteAll("\x1b]2;" + (text.empty() ? std::string("ZickZack") : std::string(text)) + "\x07");
    if (text.empty()) WriteAll("\x1b[23;0t");
  } else {
    return;
  }
  titled_ = !text.empty();
}

int TerminalSession::WakeFd() const { return SignalWakeFd(); }

bool TerminalSession::SignalsPending() const {
  return NotedEndingSignal() != 0 || handlerState.Resized || handlerState.Suspend || handlerState.Continued;
}

TerminalSession::Signals TerminalSession::TakeSignals() {
  DrainSignalWake();
  Signals signals;
  signals.Terminate = NotedEndingSignal();
  signals.Suspend = handlerState.Suspend.exchange(false);
  signals.Continued = handlerState.Continued.exchange(false);
  signals.Resized = handlerState.Resized.exchange(false);
  return signals;
}

void TerminalSession::AskForSize(TerminalSize wanted) {
  const char* term = std::getenv("TERM");
  if (std::string request = SizeRequest(term ? term : "", Size(), wanted); !request.empty()) WriteAll(request);
}

TerminalSize TerminalSession::Size() const {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return {caps_.Columns, caps_.Lines};
  return {size.ws_col, size.ws_row};
}

}  // namespace zz
