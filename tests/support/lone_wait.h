// How a test that runs as the only copy of the program waits for a table's lock: as long as a read
// would, which no test's own lock ever comes near.
#pragma once

#include "platform/file_locks.h"

namespace zz::test {

inline LockWait& LoneWait() {
  static BoundedWait wait;
  return wait;
}

}  // namespace zz::test
