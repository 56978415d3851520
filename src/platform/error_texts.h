// What a failed system call says to the player: in German for the errors the program meets (files,
// directories, disks, memory), in the system's own words for the rest.
#pragma once

#include <exception>
#include <string>

namespace zz {

std::string ErrorText(int error);

// A failure as the player reads it: the memory running out in German, as every other message.
std::string FailureText(const std::exception& error);

}  // namespace zz
