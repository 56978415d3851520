// Program entry for players: the emulated PC in the terminal, the program on it. No arguments are read.
#include <cstdio>
#include <exception>
#include <optional>

#include "hosts/terminal/terminal_host.h"
#include "platform/machine.h"
#include "platform/program_exit.h"
#include "startup/program.h"

int main() {
  std::optional<zz::TerminalHost> host;
  try {
    host.emplace();
  } catch (const zz::NoTerminal& error) {
    std::fprintf(stderr, "zickzack: %s\n", error.what());
    return 1;
  }
  // Whatever way the program ends, the terminal is given back before a word is printed.
  std::optional<zz::Machine> machine;
  try {
    machine.emplace(*host);
    int code = zz::RunProgram(*machine);
    host->Finish(*machine);
    return code;
  } catch (const zz::ProgramExit& exit) {
    if (machine) host->Finish(*machine);
    else host->Restore();
    std::fputs(exit.Message.c_str(), stdout);
    return exit.Code;
  } catch (const std::exception& error) {
    host->Restore();
    std::fprintf(stderr, "zickzack: %s\n", error.what());
    return 1;
  }
}
