/*
 * Folds the seconds and nanoseconds of the system's monotonic clock into one count.
 */
#include "hosts/pacing/wall_clock.h"

#include <ctime>

namespace zz {

int64_t MonotonicClock::NowNs() const {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

}  // namespace zz
