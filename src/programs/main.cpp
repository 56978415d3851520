// Program entry for players in the terminal: the command line, the file directories, then the emulated
// PC in the terminal and the program on it. A window is the window's own program (`--window`).
#include <cstdio>
#include <string>

#include "hosts/terminal/terminal_host.h"
#include "platform/cp437.h"
#include "programs/player_start.h"
#include "programs/recorded_play.h"
#include "programs/window_program.h"

namespace {

// The terminal is given back before a word is printed; the missing-level message, which went with
// the alternate screen, is said once more where it stays.
struct TerminalEnds {
  static void Normally(zz::TerminalHost& host, zz::Machine& machine) {
    host.Finish(machine);
    if (!machine.LeftMessage().empty())
      std::fprintf(stderr, "zickzack: %s\n", zz::Utf8FromCp437(machine.LeftMessage()).c_str());
  }
  static void ByExit(zz::TerminalHost& host, zz::Machine* machine, const std::string&) {
    if (machine) host.Finish(*machine);
    else host.Restore();
  }
  static void ByFailure(zz::TerminalHost& host) { host.Restore(); }
};

}  // namespace

int main(int argc, char** argv) {
  zz::PlayerStart start;
  const zz::ProgramFile program{.Given = {}, .LevelsFromProgram = ZZ_LEVELS_FROM_PROGRAM};
  if (std::optional<int> answered = zz::ReadCommandLine(argc, argv, program, start)) return *answered;
  if (start.Line.Window) return zz::StartWindowProgram(argv);
  if (!start.Line.ReplayFrom.empty())
    return zz::ReplayInTerminal(start.Line.ReplayFrom, start.Line.ReplaySpeed.value_or(1), start.Files);
  if (std::optional<int> failed = zz::PrepareSession(start)) return *failed;
  return zz::PlayOnHost<zz::TerminalHost, zz::NoTerminal, TerminalEnds>(start);
}
