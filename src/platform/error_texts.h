// What a failed system call says to the player: in German for the errors the program meets (files,
// directories, disks, memory), in the system's own words for the rest.
#pragma once

#include <string>

namespace zz {

std::string ErrorText(int error);

}  // namespace zz
