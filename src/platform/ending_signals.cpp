#include "platform/ending_signals.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

namespace zz {

namespace {

// What the handlers need. A handler gets no context of its own, so this one record is reachable
// from them; everything in it is written before it can be read from a handler.
struct PolicyState {
  bool Caught = false;
  int WakeRead = -1;
  int WakeWrite = -1;
  volatile sig_atomic_t Noted = 0;
  // Set once the program has said everything and only exits; with the status it exits with.
  volatile sig_atomic_t Exiting = 0;
  volatile sig_atomic_t ExitStatus = 0;
  // The bytes that give the screen back, written without curses, however long the terminal's
  // entry makes them; and the terminal they go to, opened afresh for them.
  const char* volatile RestoreBytes = nullptr;
  volatile sig_atomic_t RestoreLength = 0;
  char Terminal[PATH_MAX] = {};
  termios Modes{};
  volatile sig_atomic_t HaveModes = 0;
  char Directory[PATH_MAX] = {};
  volatile sig_atomic_t HaveDirectory = 0;
  char File[PATH_MAX] = {};
  volatile sig_atomic_t HaveFile = 0;
};
PolicyState state;

std::vector<int> ListEndingSignals() {
  std::vector<int> signals = {SIGHUP,  SIGINT,  SIGQUIT,   SIGTERM, SIGPIPE, SIGALRM, SIGUSR1,
                              SIGUSR2, SIGPOLL, SIGPROF,   SIGVTALRM, SIGXCPU, SIGXFSZ, SIGTRAP,
                              SIGSYS,  SIGPWR,  SIGSTKFLT};
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) signals.push_back(signal);
  return signals;
}

sigset_t EndingSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : EndingSignals()) sigaddset(&set, signal);
  return set;
}

// Removes the files of the directory and then the directory, with system calls only: the C
// library's directory reading may allocate. Entries are read afresh from the start after each
// pass, as removing them while reading could make the reading skip some.
void RemoveDirectoryNow() {
  if (!state.HaveDirectory) return;
#ifdef __linux__
  int directory = open(state.Directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory >= 0) {
    alignas(8) char entries[4096];
    for (int pass = 0; pass < 64; ++pass) {
      lseek(directory, 0, SEEK_SET);
      long length = syscall(SYS_getdents64, directory, entries, sizeof entries);
      if (length <= 0) break;
      bool removed = false;
      for (long at = 0; at < length;) {
        const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
        at += entry->d_reclen;
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
        removed = unlinkat(directory, name, 0) == 0 || removed;
      }
      if (!removed) break;
    }
    close(directory);
  }
#endif  // elsewhere (the browser) no signal ends the program from outside
  rmdir(state.Directory);
  state.HaveDirectory = 0;
}

void RemoveFileNow() {
  if (state.HaveFile) unlink(state.File);
  state.HaveFile = 0;
}

// Copies a path into one of the handler's buffers, the signals held meanwhile; one too long for it
// is not kept.
void KeepForHandler(char (&buffer)[PATH_MAX], volatile sig_atomic_t& have, const std::string& path) {
  EndingSignalsHeld held;
  have = 0;
  if (path.size() >= sizeof buffer) return;
  std::memcpy(buffer, path.c_str(), path.size() + 1);
  have = 1;
}

[[noreturn]] void EndNow(int status) {
  RestoreTerminalNow();
  RemoveFileNow();
  RemoveDirectoryNow();
  _exit(status);
}

void OnEndingSignal(int signal) {
  if (signal == SIGPIPE) signal = SIGHUP;
  // The program did not get round to ending after the first one: end here.
  if (state.Noted != 0) EndNow(ExitStatusFor(state.Noted));
  // Past the program's last word nothing is left to end in order, and its status is already taken.
  if (state.Exiting) EndNow(state.ExitStatus != 0 ? state.ExitStatus : ExitStatusFor(signal));
  state.Noted = signal;
  WakeSignalWaiter();
}

void OnCrash(int signal) {
  RestoreTerminalNow();
  RemoveFileNow();
  RemoveDirectoryNow();
  raise(signal);  // installed with SA_RESETHAND: this time the default action runs
}

void Install(int signal, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  // A handler runs alone: another ending signal waits until it has returned.
  action.sa_mask = EndingSet();
  sigaction(signal, &action, nullptr);
}

}  // namespace

const std::vector<int>& EndingSignals() {
  static const std::vector<int> signals = ListEndingSignals();
  return signals;
}

const std::vector<int>& CrashSignals() {
  static const std::vector<int> signals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
  return signals;
}

int ExitStatusFor(int signal) { return 128 + (signal == SIGPIPE ? SIGHUP : signal); }

void CatchEndingSignals() {
  if (state.Caught) return;
  state.Caught = true;
  int wake[2];
  if (pipe2(wake, O_NONBLOCK | O_CLOEXEC) == 0) {
    state.WakeRead = wake[0];
    state.WakeWrite = wake[1];
  }
  EndingSignals();  // built now, never inside a handler
  for (int signal : EndingSignals()) Install(signal, OnEndingSignal, 0);
  for (int signal : CrashSignals()) Install(signal, OnCrash, SA_RESETHAND);
}

int NotedEndingSignal() { return state.Noted; }

int SignalWakeFd() { return state.WakeRead; }

void DrainSignalWake() {
  char drain[64];
  while (state.WakeRead >= 0 && read(state.WakeRead, drain, sizeof drain) > 0) {
  }
}

void WakeSignalWaiter() {
  if (state.WakeWrite < 0) return;
  char byte = 1;
  ssize_t ignored = write(state.WakeWrite, &byte, 1);
  (void)ignored;
}

int StatusAtExit(int status) {
  std::fflush(nullptr);
  state.ExitStatus = status;
  // Marked before the noted signal is read: one that comes in between ends the process itself.
  state.Exiting = 1;
  if (status == 0 && state.Noted != 0) return ExitStatusFor(state.Noted);
  return status;
}

void SetTerminalRestore(std::string_view bytes, const termios* modes) {
  EndingSignalsHeld held;
  state.RestoreLength = 0;
  state.RestoreBytes = nullptr;
  // Kept to the end of the process, past the destructors of statics: a handler may still read it.
  static auto* kept = new std::string;
  kept->assign(bytes);
  // Named now: ttyname is no call for a handler.
  if (ttyname_r(STDOUT_FILENO, state.Terminal, sizeof state.Terminal) != 0) state.Terminal[0] = '\0';
  if (state.Terminal[0] != '\0' && bytes.size() <= INT_MAX) {
    state.RestoreBytes = kept->data();
    state.RestoreLength = static_cast<sig_atomic_t>(bytes.size());
  }
  state.HaveModes = 0;
  if (modes) {
    state.Modes = *modes;
    state.HaveModes = 1;
  }
}

void ClearTerminalRestore() {
  EndingSignalsHeld held;
  state.RestoreLength = 0;
  state.RestoreBytes = nullptr;
  state.HaveModes = 0;
}

void RestoreTerminalNow() {
  if (state.RestoreLength > 0) {
    // Through a description of its own that never blocks: a terminal that stopped reading must not
    // keep the program, and standard output's description, shared with the shell, keeps its flags.
    int terminal = open(state.Terminal, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (terminal >= 0) {
      const char* bytes = state.RestoreBytes;
      auto left = static_cast<size_t>(state.RestoreLength);
      for (ssize_t written; left > 0 && (written = write(terminal, bytes, left)) > 0;) {
        bytes += written;
        left -= static_cast<size_t>(written);
      }
      close(terminal);
    }
  }
  if (state.HaveModes) tcsetattr(STDIN_FILENO, TCSANOW, &state.Modes);
}

void SetDirectoryToRemove(const std::string& path) { KeepForHandler(state.Directory, state.HaveDirectory, path); }

void ClearDirectoryToRemove() {
  EndingSignalsHeld held;
  state.HaveDirectory = 0;
}

void SetFileToRemove(const std::string& path) { KeepForHandler(state.File, state.HaveFile, path); }

void ClearFileToRemove() { state.HaveFile = 0; }

EndingSignalsHeld::EndingSignalsHeld() {
  sigset_t set = EndingSet();
  pthread_sigmask(SIG_BLOCK, &set, &before_);
}

EndingSignalsHeld::~EndingSignalsHeld() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }

}  // namespace zz
