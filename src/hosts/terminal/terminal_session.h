// The terminal the game plays on: curses set-up, mouse reporting, signals, and every way of giving
// the terminal back.
#pragma once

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
  bool HungUp() const { return hungUp_; }

  int InputFd() const { return 0; }
  // Readable when a signal has arrived; TakeSignals empties it.
  int WakeFd() const;

  struct Signals {
    int Terminate = 0;     // SIGINT, SIGTERM or SIGHUP, if one came
    bool Resized = false;  // SIGWINCH
  };
  Signals TakeSignals();
  bool SignalsPending() const;  // cheap: no system call

  TerminalSize Size() const;
  ColourDepth Depth() const { return depth_; }
  // Whether the terminal reports the mouse: decided by its terminfo entry naming a mouse key (kmous),
  // which the entries of xterm and its kin, tmux and screen have and the Linux console lacks.
  bool MouseReporting() const { return mouse_; }

 private:
  ColourDepth depth_ = ColourDepth::Mono;
  bool mouse_ = false;
  bool restored_ = false;
  bool hungUp_ = false;
};

}  // namespace zz
