// A recording shown again in the terminal (--replay), from a fresh copy of the files it started with.
#include <cstdio>
#include <memory>
#include <string>

#include "hosts/terminal/terminal_front_end.h"
#include "platform/ending_signals.h"
#include "programs/recorded_play.h"

namespace zz {

namespace {

// The end of a replay, told once the terminal is given back.
int Report(const std::string& text, int status) {
  std::fprintf(status == 0 ? stdout : stderr, status == 0 ? "%s\n" : "zickzack: %s\n", text.c_str());
  return status;
}

}  // namespace

int ReplayInTerminal(const std::string& file, int speed, const FileLocations& files) {
  // Caught before the temporary directory is made, and to the end of the process: whenever a signal
  // comes, the directory goes.
  CatchEndingSignals();
  const ReplayEnd end =
      Replay(file, files, [speed] { return std::make_unique<LiveHost>(std::make_unique<TerminalFrontEnd>(), speed); });
  if (end.Text.empty()) return StatusAtExit(end.Status);
  std::fputs(end.ProgramMessage.c_str(), stdout);
  return StatusAtExit(Report(end.Text, end.Status));
}

}  // namespace zz
