// The wall clock a host paces the emulated PC by, behind an interface so that tests can turn it.
#pragma once

#include <cstdint>

namespace zz {

class WallClock {
 public:
  virtual ~WallClock() = default;
  // Nanoseconds on a clock that never goes back.
  virtual int64_t NowNs() const = 0;
};

// The system's monotonic clock.
class MonotonicClock final : public WallClock {
 public:
  int64_t NowNs() const override;
};

}  // namespace zz
