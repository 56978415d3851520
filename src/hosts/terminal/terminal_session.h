// The terminal the game plays on: its terminfo entry, raw input, the alternate screen, mouse
// reporting, signals, and every way of giving the terminal back.
#pragma once

#include <termios.h>

#include <array>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "hosts/terminal/key_decoder.h"
#include "hosts/terminal/terminal_capabilities.h"
#include "hosts/terminal/terminal_colours.h"

namespace zz {

// Thrown when there is no terminal to play on (not a terminal, unknown terminal type).
class NoTerminal : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Writes every byte to `fd` as a blocking writer would, even where the descriptor was made
// non-blocking: interrupted writes are tried again, a full one is waited on. False on a failure, or
// where an ending signal came while it waited.
bool WriteAllTo(int fd, std::string_view bytes);

struct TerminalSize {
  int Columns = 0;
  int Rows = 0;
};

class TerminalSession {
 public:
  // How long after the start the answer whether the terminal has rep is still waited for when the
  // terminal is given back: one that came later would reach the shell.
  static constexpr int RepeatAnswerMs = 250;

  // Takes over the terminal on standard input and output: alternate screen, raw input, no echo,
  // mouse reporting where the terminal has it. Throws NoTerminal.
  TerminalSession();
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Gives the terminal back as it was: main screen, cursor, modes. Safe to call more than once.
  void Restore();
  // Sends a picture's bytes, all in one go; nothing once the terminal is given back or gone. False
  // where the terminal took not all of them: what it shows is then unknown.
  bool Send(std::string_view bytes);

  // The terminal hung up or is about to: what can be restored without blocking is, and from then
  // on nothing reaches the terminal (its descriptors lead to /dev/null), so nothing can block on it.
  void HangUp();
  // Ctrl+Z: gives the terminal back whole, stops the process, and takes the terminal over again once
  // the shell continues it. The picture must then be drawn afresh.
  void Suspend();
  // After a stop from outside (SIGSTOP): raw input, the alternate screen and mouse reporting again;
  // what the screen shows is then unknown.
  void TakeOver();
  bool HungUp() const { return hungUp_; }
  // Shows `text` as the terminal's title where its terminfo entry offers one: a status line
  // (tsl, fsl), or xterm's title for an entry marked XT, which keeps the player's own title and
  // brings it back once the text goes. Empty: the title shown before.
  void ShowTitle(std::string_view text);

  int InputFd() const { return 0; }
  // Readable when a signal has arrived; TakeSignals empties it.
  int WakeFd() const;

  struct Signals {
    int Terminate = 0;       // an ending signal (EndingSignals), if one came
    bool Resized = false;    // SIGWINCH
    bool Suspend = false;    // SIGTSTP, SIGTTOU, SIGTTIN
    bool Continued = false;  // SIGCONT
  };
  Signals TakeSignals();
  bool SignalsPending() const;  // cheap: no system call

  TerminalSize Size() const;
  // Asks the terminal to grow to at least `wanted`, where its type takes such a request
  // (size_request.h); a terminal that does so reports its new size as any resize.
  void AskForSize(TerminalSize wanted);
  ColourDepth Depth() const { return depth_; }
  // Without rep (Repeat empty) until the terminal has shown it has it: see TakeCursorReport.
  const TerminalCapabilities& Capabilities() const { return caps_; }
  // Whether the terminal repeats characters as its entry says (rep) is asked at the start, and not
  // waited for: the answer is a cursor position report, read with the keys whenever it comes.
  // Takes such a report: true where it is the answer and shows that rep works, which Capabilities()
  // then has. A report of another row is no answer, and the question stays open.
  bool TakeCursorReport(const CursorReport& report);
  // Whether the terminal reports the mouse: decided by its terminfo entry naming a mouse key (kmous),
  // as the entries of xterm and its kin, tmux and screen do; on the Linux console only where a
  // mouse daemon runs.
  bool MouseReporting() const { return mouse_; }

 private:
  void GiveBack();  // main screen, cursor, modes; the handlers stay
  void AskWhetherRepeatWorks();
  void AwaitRepeatAnswer();  // what is typed meanwhile goes nowhere
  std::string GiveBackBytes() const;

  TerminalCapabilities caps_;
  std::string repeat_;  // the entry's rep while its question is open
  std::optional<std::chrono::steady_clock::time_point> repeatAskedAt_;  // the question is open
  std::optional<termios> original_;  // the terminal's modes before the program took it over
  ColourDepth depth_ = ColourDepth::Mono;
  bool mouse_ = false;
  bool restored_ = false;
  bool hungUp_ = false;
  bool titled_ = false;  // ShowTitle has set a title
  std::array<bool, 3> onTerminal_{};  // standard input, output, error
};

}  // namespace zz
