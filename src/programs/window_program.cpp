/*
 * Looks for the window's program file relative to this process's own executable and replaces the
 * process with it, so code after the exec call runs only on failure, ending in a German message
 * and status 1.
 */
#include "programs/window_program.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "platform/error_texts.h"
#include "platform/file_locations.h"

namespace zz {

namespace fs = std::filesystem;

namespace {

constexpr const char* WindowProgramName = "zickzack-window";

}  // namespace

fs::path WindowProgramBeside(const fs::path& executable) {
  const fs::path directory = executable.parent_path();
  const fs::path installed = (directory / ZZ_WINDOW_FROM_BIN / WindowProgramName).lexically_normal();
  // With an error code passed in, exists does not throw; a path that cannot be checked counts as
  // absent, and the one in the same directory is returned unchecked.
  std::error_code ignored;
  if (fs::exists(installed, ignored)) return installed;
  return directory / WindowProgramName;
}

int StartWindowProgram(char** argv) {
  // Where the program file cannot be told (no /proc), the window's program is where the build
  // installs it.
  const fs::path executable = CurrentSurroundings().Executable;
  const fs::path window = executable.empty() ? fs::path(ZZ_INSTALLED_WINDOW_PROGRAM) : WindowProgramBeside(executable);
  ::execv(window.c_str(), argv);
  if (errno == ENOENT)
    std::fprintf(stderr,
                 "zickzack: Für das Spiel im Fenster fehlt das Paket zickzack-window.\n"
                 "Unter Debian und Ubuntu: sudo apt install zickzack-window\n");
  else
    std::fprintf(stderr, "zickzack: %s lässt sich nicht starten: %s\n", window.c_str(), ErrorText(errno).c_str());
  return 1;
}

}  // namespace zz
