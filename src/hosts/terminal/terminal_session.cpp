#include "hosts/terminal/terminal_session.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <csignal>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace zz {

namespace {

constexpr std::string_view MouseOn = "\x1b[?1000h\x1b[?1002h\x1b[?1003h\x1b[?1006h";
constexpr std::string_view MouseOff = "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l";

// SIGPIPE: a terminal that vanished under a write is a hang-up.
constexpr int TerminatingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};
constexpr int CrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// What the signal handlers need. A handler gets no context of its own, so this one record is
// reachable from them; it is filled once the terminal is taken over and emptied when it is given back.
struct HandlerState {
  int WakeRead = -1;
  int WakeWrite = -1;
  volatile sig_atomic_t Terminate = 0;
  volatile sig_atomic_t Resized = 0;
  volatile sig_atomic_t Suspend = 0;
  volatile sig_atomic_t Continued = 0;
  char Restore[256] = {};  // the bytes that give the screen back, written from a handler
  size_t RestoreLength = 0;
  termios Original{};
  bool HaveOriginal = false;
};
HandlerState handlerState;

// Gives the terminal back with async-signal-safe calls only, never blocking on a terminal that has
// stopped reading: the screen sequences are written in one non-blocking attempt.
void RestoreWithoutCurses() {
  if (handlerState.RestoreLength > 0) {
    int flags = fcntl(STDOUT_FILENO, F_GETFL);
    if (flags != -1) fcntl(STDOUT_FILENO, F_SETFL, flags | O_NONBLOCK);
    ssize_t ignored = write(STDOUT_FILENO, handlerState.Restore, handlerState.RestoreLength);
    (void)ignored;
    if (flags != -1) fcntl(STDOUT_FILENO, F_SETFL, flags);
  }
  if (handlerState.HaveOriginal) tcsetattr(STDIN_FILENO, TCSANOW, &handlerState.Original);
}

void Wake() {
  char byte = 1;
  ssize_t ignored = write(handlerState.WakeWrite, &byte, 1);
  (void)ignored;
}

void OnTerminatingSignal(int signal) {
  if (signal == SIGPIPE) signal = SIGHUP;
  if (handlerState.Terminate != 0) {
    // The program did not get round to ending after the first one: end here.
    RestoreWithoutCurses();
    _exit(128 + signal);
  }
  handlerState.Terminate = signal;
  Wake();
}

void OnResize(int) {
  handlerState.Resized = 1;
  Wake();
}

// Ctrl+Z from outside (the key itself arrives as a byte in raw mode) and the return after it.
void OnSuspend(int) {
  handlerState.Suspend = 1;
  Wake();
}

void OnContinue(int) {
  handlerState.Continued = 1;
  Wake();
}

// A crash still leaves a usable terminal behind; the signal then does what it would have done.
void OnCrash(int signal) {
  RestoreWithoutCurses();
  raise(signal);  // installed with SA_RESETHAND: this time the default action runs
}

void Install(int signal, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

void InstallHandlers() {
  for (int signal : TerminatingSignals) Install(signal, OnTerminatingSignal, 0);
  for (int signal : CrashSignals) Install(signal, OnCrash, SA_RESETHAND);
  Install(SIGWINCH, OnResize, SA_RESTART);
  Install(SIGTSTP, OnSuspend, SA_RESTART);
  Install(SIGCONT, OnContinue, SA_RESTART);
}

void RemoveHandlers() {
  for (int signal : TerminatingSignals) Install(signal, SIG_DFL, 0);
  for (int signal : CrashSignals) Install(signal, SIG_DFL, 0);
  for (int signal : {SIGWINCH, SIGTSTP, SIGCONT}) Install(signal, SIG_DFL, 0);
}

// The Linux console names a mouse key, yet reports the mouse only through a running mouse daemon.
bool ReportsMouse(const TerminalCapabilities& caps, const char* term) {
  if (caps.MouseKey.empty()) return false;
  bool console = term != nullptr && std::string_view(term).substr(0, 5) == "linux";
  return !console || access("/dev/gpmctl", F_OK) == 0;
}

void WriteAll(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(written));
  }
}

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

}  // namespace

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

  int wake[2];
  if (pipe2(wake, O_NONBLOCK | O_CLOEXEC) != 0) throw NoTerminal("pipe2 failed");
  handlerState.WakeRead = wake[0];
  handlerState.WakeWrite = wake[1];
  handlerState.HaveOriginal = tcgetattr(STDIN_FILENO, &handlerState.Original) == 0;
  InstallHandlers();

  std::string restore = GiveBackBytes();
  if (restore.size() <= sizeof handlerState.Restore) {
    std::memcpy(handlerState.Restore, restore.data(), restore.size());
    handlerState.RestoreLength = restore.size();
  }
  TakeOver();
}

TerminalSession::~TerminalSession() { Restore(); }

void TerminalSession::Restore() {
  if (restored_) return;
  restored_ = true;
  handlerState.RestoreLength = 0;
  if (!hungUp_) GiveBack();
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
  WriteAll(GiveBackBytes());
  if (handlerState.HaveOriginal) tcsetattr(STDIN_FILENO, TCSADRAIN, &handlerState.Original);
}

void TerminalSession::Suspend() {
  if (restored_ || hungUp_) return;
  GiveBack();
  // Stopped here until the shell continues the program.
  Install(SIGTSTP, SIG_DFL, 0);
  raise(SIGTSTP);
  Install(SIGTSTP, OnSuspend, SA_RESTART);
  handlerState.Continued = 0;  // the return from this very stop
  TakeOver();
}

void TerminalSession::TakeOver() {
  if (restored_ || hungUp_) return;
  if (handlerState.HaveOriginal) {
    termios raw = RawModes(handlerState.Original);
    tcsetattr(STDIN_FILENO, TCSADRAIN, &raw);
  }
  // What the screen showed is not known now: the next picture draws everything.
  std::string bytes = caps_.EnterScreen;
  if (mouse_) bytes += MouseOn;
  WriteAll(bytes);
}

void TerminalSession::Send(std::string_view bytes) {
  if (!hungUp_ && !restored_) WriteAll(bytes);
}

void TerminalSession::HangUp() {
  if (hungUp_) return;
  hungUp_ = true;
  RestoreWithoutCurses();
  handlerState.RestoreLength = 0;
  int null = open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null < 0) return;
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
    if (onTerminal_[fd]) dup2(null, fd);
  close(null);
}

int TerminalSession::WakeFd() const { return handlerState.WakeRead; }

bool TerminalSession::SignalsPending() const {
  return handlerState.Terminate != 0 || handlerState.Resized != 0 || handlerState.Suspend != 0 ||
         handlerState.Continued != 0;
}

TerminalSession::Signals TerminalSession::TakeSignals() {
  char drain[64];
  while (read(handlerState.WakeRead, drain, sizeof drain) > 0) {
  }
  Signals signals;
  signals.Terminate = handlerState.Terminate;
  signals.Suspend = handlerState.Suspend != 0;
  signals.Continued = handlerState.Continued != 0;
  handlerState.Suspend = 0;
  handlerState.Continued = 0;
  if (handlerState.Resized) {
    handlerState.Resized = 0;
    signals.Resized = true;
  }
  return signals;
}

TerminalSize TerminalSession::Size() const {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return {caps_.Columns, caps_.Lines};
  return {size.ws_col, size.ws_row};
}

}  // namespace zz
