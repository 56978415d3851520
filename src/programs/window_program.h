// The window is a program of its own (zickzack-window, in a package of its own), so that the terminal
// game needs nothing of the desktop: `zickzack --window` hands over to it.
#pragma once

#include <filesystem>

namespace zz {

// Where the window's program is, seen from this program's file: installed, beside the other program
// files of the game; in a build tree, in the same directory.
std::filesystem::path WindowProgramBeside(const std::filesystem::path& executable);

// Replaces this process by the window's program with the same arguments. Returns only when it could
// not: the exit status 1, after saying on standard error why (in German, naming the package to
// install when the program is not there).
int StartWindowProgram(char** argv);

}  // namespace zz
