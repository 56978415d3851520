// One signal policy for every host: which signals end the program, how the terminal is given back
// before it ends, what is cleaned up, and with which exit status it ends.
#pragma once

#include <signal.h>
#include <termios.h>

#include <string>
#include <string_view>
#include <vector>

namespace zz {

// Every signal whose default action ends the process, bar those that stand for a fault of the
// program itself (CrashSignals) and the two that cannot be caught (SIGKILL, SIGSTOP): the terminal
// signals, the timers, the limits, the user and real-time signals.
const std::vector<int>& EndingSignals();
// The faults: the terminal is given back and the signal then does what it would have done.
const std::vector<int>& CrashSignals();

// The exit status a signal ends the program with, as a shell reports a process it ended: 128 + its
// number (130 for SIGINT, 143 for SIGTERM). A write into a pipe or terminal that has gone (SIGPIPE)
// is a hang-up: 129.
int ExitStatusFor(int signal);

// From the first call to the end of the process, the ending signals are caught. The first one is
// noted and wakes whoever waits on SignalWakeFd(); the program then ends in its orderly way (files
// whole, the recording closed, the terminal given back), with ExitStatusFor that signal. One that
// comes before the first was acted on ends the program at once, from the handler: the terminal
// given back and the directory to remove removed, with the status of the first.
void CatchEndingSignals();

// The ending signal that came (SIGPIPE noted as SIGHUP), 0 while none has. Cheap: no system call.
int NotedEndingSignal();
// Readable once a signal has come; DrainSignalWake empties it. Handlers of other signals (the
// terminal's SIGWINCH, SIGTSTP) wake the same way through WakeSignalWaiter, which is safe in a handler.
int SignalWakeFd();
void DrainSignalWake();
void WakeSignalWaiter();

// The status the program exits with, asked for last, once everything is said (main returns it): an
// orderly end (0) becomes that of a signal noted meanwhile (during the final save, say); any other
// status (a runtime error, a signal's) stays. Standard output and error are flushed first; a first
// ending signal from then on ends the process at once with that status, its own for an orderly end.
int StatusAtExit(int status);

// What an end from a handler writes to the terminal on standard output to give the screen back (as
// many bytes as the terminal takes without blocking, through a description of its own, so that the
// shared one's flags stay as they are), and the terminal modes it sets again. Cleared when the
// terminal has been given back in the ordinary way.
void SetTerminalRestore(std::string_view bytes, const termios* modes);
void ClearTerminalRestore();
// Gives the terminal back as SetTerminalRestore told, with calls that are safe in a handler.
void RestoreTerminalNow();

// A directory of plain files that an end from a handler removes, files and all (the replay's
// temporary directory). One at a time; set and cleared while the ending signals are held.
void SetDirectoryToRemove(const std::string& path);
void ClearDirectoryToRemove();

// The temporary file of the save under way, which an end from a handler removes: a second ending
// signal ends the program at once, even in the middle of a save, and the old file then stands
// alone. Set once the file is made, cleared once it has been renamed or removed.
void SetFileToRemove(const std::string& path);
void ClearFileToRemove();

// While it lives, the ending signals wait: the part of the program it guards (the final save, the
// making and removing of a temporary directory) runs to its end; a signal that came meanwhile is
// handled once it is over.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld();
  ~EndingSignalsHeld();
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t before_;
};

}  // namespace zz
