// The operation codes that each data file's one access routine takes.
#pragma once

#include <cstdint>

namespace zz {

enum class FileOperation : uint8_t {
  Load = 0,    // open for reading, read, close
  Save = 1,    // create or truncate, write what is in memory, close
  Create = 2,  // create or truncate, put the default content into memory, write it, close
};

}  // namespace zz
