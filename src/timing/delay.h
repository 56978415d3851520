// Timed waits without a timer: the machine's clock queries are counted, calibrated once at start-up.
#pragma once

#include <cstdint>

namespace zz {

class Machine;
struct ScreenContext;

// Clock queries per millisecond until the calibration has measured them.
inline constexpr double InitialDelayFactor = 10.93;

// Measures clock queries per second seven times and sets delayFactor (queries per millisecond).
void CalibrateDelay(ScreenContext& screen, double& delayFactor);

// Busy-waits max(1, ceil(n * delayFactor)) clock queries: about n milliseconds.
void WaitUnits(Machine& machine, double delayFactor, uint16_t n);

}  // namespace zz
