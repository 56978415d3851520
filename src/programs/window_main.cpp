// Program entry for players in a window of its own (zickzack-window, which `zickzack --window` starts
// with its own arguments): the command line, the file directories, then the emulated PC in the window
// and the program on it.
#include <memory>
#include <optional>

#include "hosts/window/window_front_end.h"
#include "programs/player_start.h"

int main(int argc, char** argv) {
  zz::ProgramFile program{.Given = {}, .LevelsFromProgram = ZZ_LEVELS_FROM_PROGRAM};
  program.Given.Window = true;
  zz::PlayerStart start;
  if (std::optional<int> answered = zz::ReadCommandLine(argc, argv, program, start)) return *answered;
  if (std::optional<int> failed = zz::PrepareSession(start)) return *failed;
  // What the program leaves to be read (a runtime error, the missing-level message) shows in the
  // window and is printed once the window has closed.
  return zz::PlayOnHost(
      start, [] { return std::make_unique<zz::LiveHost>(std::make_unique<zz::WindowFrontEnd>()); },
      zz::LeftWords::Plain);
}
