// Program entry for players in the terminal: the command line, the file directories, then the emulated
// PC in the terminal and the program on it. A window is the window's own program (`--window`).
#include <memory>
#include <optional>

#include "hosts/terminal/terminal_front_end.h"
#include "programs/player_start.h"
#include "programs/recorded_play.h"
#include "programs/window_program.h"

int main(int argc, char** argv) {
  zz::PlayerStart start;
  const zz::ProgramFile program{.Given = {}, .LevelsFromProgram = ZZ_LEVELS_FROM_PROGRAM};
  if (std::optional<int> answered = zz::ReadCommandLine(argc, argv, program, start)) return *answered;
  if (start.Line.Window) return zz::StartWindowProgram(argv);
  if (!start.Line.ReplayFrom.empty())
    return zz::ReplayInTerminal(start.Line.ReplayFrom, start.Line.ReplaySpeed.value_or(1), start.Files);
  if (std::optional<int> failed = zz::PrepareSession(start)) return *failed;
  // The missing-level message went with the alternate screen: it is said once more where it stays.
  return zz::PlayOnHost(
      start, [] { return std::make_unique<zz::LiveHost>(std::make_unique<zz::TerminalFrontEnd>()); },
      zz::LeftWords::AsNote);
}
