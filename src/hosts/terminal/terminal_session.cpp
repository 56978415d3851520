#include "hosts/terminal/terminal_session.h"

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

#include "hosts/signals/ending_signals.h"
#include "hosts/terminal/curses_wide.h"

namespace zz {

namespace {

constexpr std::string_view MouseOn = "\x1b[?1000h\x1b[?1002h\x1b[?1003h\x1b[?1006h";
constexpr std::string_view MouseOff = "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l";

// What the handlers of the terminal's own signals need: a handler gets no context of its own.
struct HandlerState {
  volatile sig_atomic_t Resized = 0;
  volatile sig_atomic_t Suspend = 0;
  volatile sig_atomic_t Continued = 0;
};
HandlerState handlerState;

void OnResize(int) {
  handlerState.Resized = 1;
  WakeSignalWaiter();
}

// Ctrl+Z from outside (the key itself arrives as a byte in raw mode) and the return after it.
void OnSuspend(int) {
  handlerState.Suspend = 1;
  WakeSignalWaiter();
}

void OnContinue(int) {
  handlerState.Continued = 1;
  WakeSignalWaiter();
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
  CatchEndingSignals();
  Install(SIGWINCH, OnResize, SA_RESTART);
  // Set before curses starts, so that it leaves SIGTSTP to us and does not swap handlers around
  // every picture.
  Install(SIGTSTP, OnSuspend, SA_RESTART);
  Install(SIGCONT, OnContinue, SA_RESTART);
}

// The ending signals stay caught to the end of the process: a signal that comes while the program
// finishes is still noted, and still gives back what remains to be given back.
void RemoveHandlers() {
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
  termios original{};
  const bool haveOriginal = tcgetattr(STDIN_FILENO, &original) == 0;
  UseUtf8Locale();
  // Our handlers go in first: curses then leaves these signals to us.
  InstallHandlers();
  // The terminal's own size counts: LINES and COLUMNS left in the environment by a shell (or set
  // on purpose) would draw the screen into a corner of it, or make up a size no terminal has.
  // Without them curses asks the terminal (use_env(FALSE) would leave it the terminfo entry's size).
  unsetenv("LINES");
  unsetenv("COLUMNS");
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
  SetTerminalRestore(restore, haveOriginal ? &original : nullptr);
  if (mouse_) WriteAll(MouseOn);
}

TerminalSession::~TerminalSession() { Restore(); }

void TerminalSession::Restore() {
  if (restored_) return;
  restored_ = true;
  ClearTerminalRestore();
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
  const std::string start = Capability("tsl");
  const std::string end = Capability("fsl");
  if (tigetflag("hs") > 0 && !start.empty() && !end.empty()) {
    // A status line: cleared where the terminal can, else left saying the program's name.
    const std::string clear = Capability("dsl");
    WriteAll(!text.empty() ? start + std::string(text) + end : !clear.empty() ? clear : start + "ZickZack" + end);
  } else if (tigetflag("XT") > 0) {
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
  return NotedEndingSignal() != 0 || handlerState.Resized != 0 || handlerState.Suspend != 0 ||
         handlerState.Continued != 0;
}

TerminalSession::Signals TerminalSession::TakeSignals() {
  DrainSignalWake();
  Signals signals;
  signals.Terminate = NotedEndingSignal();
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
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return {COLS, LINES};
  return {size.ws_col, size.ws_row};
}

}  // namespace zz
