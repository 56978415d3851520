// Program entry for players in a window of its own (zickzack-window, which `zickzack --window` starts
// with its own arguments): the command line, the file directories, then the emulated PC in the window
// and the program on it.
#include <cstdio>
#include <string>

#include "hosts/window/window_host.h"
#include "platform/cp437.h"
#include "programs/player_start.h"

namespace {

// What the program leaves to be read (a runtime error, the missing-level message) shows in the window
// and is printed once the window has closed.
struct WindowEnds {
  static void Normally(zz::WindowHost& host, zz::Machine& machine) {
    host.Finish(machine);
    if (!machine.LeftMessage().empty()) std::puts(zz::Utf8FromCp437(machine.LeftMessage()).c_str());
  }
  static void ByExit(zz::WindowHost& host, zz::Machine* machine, const std::string& message) {
    if (machine && !message.empty()) host.ShowExitMessage(*machine, message);
    host.Close();
  }
  static void ByFailure(zz::WindowHost& host) { host.Close(); }
};

}  // namespace

int main(int argc, char** argv) {
  zz::ProgramFile program{.Given = {}, .LevelsFromProgram = ZZ_LEVELS_FROM_PROGRAM};
  program.Given.Window = true;
  zz::PlayerStart start;
  if (std::optional<int> answered = zz::ReadCommandLine(argc, argv, program, start)) return *answered;
  if (std::optional<int> failed = zz::PrepareSession(start)) return *failed;
  return zz::PlayOnHost<zz::WindowHost, zz::NoWindow, WindowEnds>(start);
}
