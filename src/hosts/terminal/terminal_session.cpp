#include "hosts/terminal/terminal_session.h"

#include "hosts/terminal/size_request.h"

#include <fcntl.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "hosts/terminal/curses_wide.h"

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
  char Restore[256] = {};  // the bytes that give the screen back, written without curses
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

// A terminfo string without its padding ($<5>), or empty where the terminal lacks it.
std::string Capability(const char* name) {
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  std::string out;
  for (const char* p = value; *p; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      while (*p && *p != '>') ++p;
      if (!*p) break;
      continue;
    }
    out += *p;
  }
  return out;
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
  // Set before curses starts, so that it leaves SIGTSTP to us and does not swap handlers around
  // every picture.
  Install(SIGTSTP, OnSuspend, SA_RESTART);
  Install(SIGCONT, OnContinue, SA_RESTART);
}

void RemoveHandlers() {
  for (int signal : TerminatingSignals) Install(signal, SIG_DFL, 0);
  for (int signal : CrashSignals) Install(signal, SIG_DFL, 0);
  for (int signal : {SIGWINCH, SIGTSTP, SIGCONT}) Install(signal, SIG_DFL, 0);
}

// The Linux console names a mouse key, yet reports the mouse only through a running mouse daemon.
bool ReportsMouse() {
  if (Capability("kmous").empty()) return false;
  const char* term = termname();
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

// The screen's characters need UTF-8; a terminal set up for another code set is rare enough that the
// C library's UTF-8 locale serves.
void UseUtf8Locale() {
  std::setlocale(LC_ALL, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

// Sets up the pairs LookOf numbers; returns the pair that shows light grey on black.
short SetUpColours(ColourDepth depth) {
  if (depth == ColourDepth::Mono) return 0;
  int pairs = PairsNeeded(depth);
  short greyPair = 0;
  if (COLOR_PAIRS > pairs) {
    // Pair 0 is left the terminal's own colours and never shows, so that the reset curses sends
    // after every picture is a bare sgr0; light grey on black is a pair of its own.
    assume_default_colors(-1, -1);
    greyPair = static_cast<short>(pairs);
    init_pair(greyPair, static_cast<short>(TerminalColour(depth, 7)), static_cast<short>(TerminalColour(depth, 0)));
  } else {
    // Pair 0 is light grey on black; a terminal's own default colours never show.
    assume_default_colors(TerminalColour(depth, 7), TerminalColour(depth, 0));
  }
  for (int pair = 1; pair < pairs; ++pair) {
    PairColours colours = ColoursOfPair(depth, pair);
    init_pair(static_cast<short>(pair), static_cast<short>(TerminalColour(depth, colours.Foreground)),
              static_cast<short>(TerminalColour(depth, colours.Background)));
  }
  return greyPair;
}

}  // namespace

TerminalSession::TerminalSession() {
  // Noted now: a terminal that has hung up may no longer say it is one.
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) onTerminal_[fd] = isatty(fd);
  if (!onTerminal_[STDIN_FILENO] || !onTerminal_[STDOUT_FILENO])
    throw NoTerminal("ZickZack braucht ein Terminal für Ein- und Ausgabe.");
  int wake[2];
  if (pipe2(wake, O_NONBLOCK | O_CLOEXEC) != 0) throw NoTerminal("pipe2 failed");
  handlerState.WakeRead = wake[0];
  handlerState.WakeWrite = wake[1];
  handlerState.HaveOriginal = tcgetattr(STDIN_FILENO, &handlerState.Original) == 0;
  UseUtf8Locale();
  // Our handlers go in first: curses then leaves these signals to us.
  InstallHandlers();
  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) {
    RemoveHandlers();
    throw NoTerminal("Unbekannter Terminaltyp (TERM).");
  }
  if (Capability("cup").empty()) {
    // A terminal that cannot place the cursor could show nothing of the screen.
    endwin();
    delscreen(screen);
    RemoveHandlers();
    throw NoTerminal("Terminaltyp ohne Cursorsteuerung (TERM).");
  }
  raw();       // Ctrl+C, Ctrl+S, Ctrl+Z arrive as keys
  noecho();
  nonl();      // Enter arrives as 13
  typeahead(-1);  // input never holds back the picture
  leaveok(stdscr, FALSE);
  if (has_colors() && start_color() == OK) depth_ = DepthFor(COLORS, COLOR_PAIRS);
  greyPair_ = SetUpColours(depth_);
  // Until it has been suspended once, ncurses flushes its output after every cursor movement, so a
  // picture would reach the terminal in several writes (three for a game tick), each a wake-up for
  // the terminal and a chance to show half a picture. Suspended and resumed, it writes each picture
  // at once. Nothing has been drawn yet: the terminal only sees its alternate screen entered twice.
  endwin();
  doupdate();
  mouse_ = ReportsMouse();

  std::string restore;
  if (mouse_) restore += MouseOff;
  // The cursor is shown once more on the main screen: terminals with one saved-cursor slot (those
  // built on libvterm) would otherwise bring back the hidden cursor that scrolling saved there.
  restore += Capability("sgr0") + Capability("cnorm") + Capability("rmcup") + Capability("cnorm");
  if (restore.size() <= sizeof handlerState.Restore) {
    std::memcpy(handlerState.Restore, restore.data(), restore.size());
    handlerState.RestoreLength = restore.size();
  }
  if (mouse_) WriteAll(MouseOn);
}

TerminalSession::~TerminalSession() { Restore(); }

void TerminalSession::Restore() {
  if (restored_) return;
  restored_ = true;
  handlerState.RestoreLength = 0;
  if (!hungUp_) {
    if (mouse_) WriteAll(MouseOff);
    endwin();
    WriteAll(Capability("cnorm"));
  }
  RemoveHandlers();
}

void TerminalSession::Suspend() {
  if (restored_ || hungUp_) return;
  if (mouse_) WriteAll(MouseOff);
  endwin();
  WriteAll(Capability("cnorm"));
  // Stopped here until the shell continues the program.
  Install(SIGTSTP, SIG_DFL, 0);
  raise(SIGTSTP);
  Install(SIGTSTP, OnSuspend, SA_RESTART);
  handlerState.Continued = 0;  // the return from this very stop
  TakeOver();
}

void TerminalSession::TakeOver() {
  if (restored_ || hungUp_) return;
  reset_prog_mode();
  doupdate();
  if (mouse_) WriteAll(MouseOn);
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

void TerminalSession::AskForSize(TerminalSize wanted) {
  const char* term = std::getenv("TERM");
  if (std::string request = SizeRequest(term ? term : "", Size(), wanted); !request.empty()) WriteAll(request);
}

TerminalSize TerminalSession::Size() const {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return {COLS, LINES};
  return {size.ws_col, size.ws_row};
}

}  // namespace zz
