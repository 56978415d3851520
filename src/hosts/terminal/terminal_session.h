// The terminal the game plays on: curses set-up, mouse reporting, signals, and every way of giving
// the terminal back.
#pragma once

#include <array>
#include <stdexcept>

#include "hosts/terminal/terminal_colours.h"

namespace zz {

// Thrown when there is no terminal to play on (not a terminal, unknown terminal type).
class NoTerminal : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TerminalSize {
  int Columns = 0;
  int Rows = 0;
};

class TerminalSession {
 public:
  // Takes over the terminal on standard input and output: alternate screen, raw input, no echo,
  // mouse reporting where the terminal has it. Throws NoTerminal.
  TerminalSession();
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Gives the terminal back as it was: main screen, cursor, modes. Safe to call more than once.
  void Restore();

  // The terminal hung up or is about to: what can be restored without blocking is, and from then
  // on nothing reaches the terminal (its descriptors lead to /dev/null), so nothing can block on it.
  void HangUp();
  // Ctrl+Z: gives the terminal back whole, stops the process, and takes the terminal over again once
  // the shell continues it. The picture must then be drawn afresh.
  void Suspend();
  // After a stop from outside (SIGSTOP): raw input and mouse reporting again.
  void TakeOver();
  bool HungUp() const { return hungUp_; }

  int InputFd() const { return 0; }
  // Readable when a signal has arrived; TakeSignals empties it.
  int WakeFd() const;

  struct Signals {
    int Terminate = 0;       // SIGINT, SIGTERM, SIGHUP or SIGQUIT, if one came
    bool Resized = false;    // SIGWINCH
    bool Suspend = false;    // SIGTSTP
    bool Continued = false;  // SIGCONT
  };
  Signals TakeSignals();
  bool SignalsPending() const;  // cheap: no system call

  TerminalSize Size() const;
  // Asks the terminal to grow to at least `wanted`, where its type takes such a request
  // (size_request.h); a terminal that does so reports its new size as any resize.
  void AskForSize(TerminalSize wanted);
  ColourDepth Depth() const { return depth_; }
  // The colour pair that shows light grey on black (LookOf's pair 0).
  short GreyPair() const { return greyPair_; }
  // Whether the terminal reports the mouse: decided by its terminfo entry naming a mouse key (kmous),
  // as the entries of xterm and its kin, tmux and screen do; on the Linux console only where a
  // mouse daemon runs.
  bool MouseReporting() const { return mouse_; }

 private:
  ColourDepth depth_ = ColourDepth::Mono;
  short greyPair_ = 0;
  bool mouse_ = false;
  bool restored_ = false;
  bool hungUp_ = false;
  std::array<bool, 3> onTerminal_{};  // standard input, output, error
};

}  // namespace zz
