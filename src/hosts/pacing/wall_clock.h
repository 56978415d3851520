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

// The local wall time now, as nanoseconds since the epoch shifted by the zone offset, so that its
// remainder of a day is the local time of day: when the emulated PC was switched on.
int64_t LocalTimeNs();

// The monotonic clock running `factor` times as fast from the moment it is made: a replay shown
// faster than it was played.
class SpedUpClock final : public WallClock {
 public:
  explicit SpedUpClock(int factor) : factor_(factor), startNs_(MonotonicClock().NowNs()) {}
  int64_t NowNs() const override { return startNs_ + (MonotonicClock().NowNs() - startNs_) * factor_; }
  // How long a stretch of this clock's time lasts in real time, for a sleep.
  int64_t RealNs(int64_t ns) const { return ns / factor_; }

 private:
  int factor_;
  int64_t startNs_;
};

}  // namespace zz
