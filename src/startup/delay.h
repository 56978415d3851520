// Timed waits without a timer: the machine's clock queries are counted, calibrated once at start-up.
#pragma once

#include <cstdint>

namespace zz {

struct Program;

// Measures clock queries per second seven times and sets DelayFactor (queries per millisecond).
void CalibrateDelay(Program& program);

// Sets DelayFactor to what the calibration measures on this machine, without measuring: the clock
// answers a known number of queries per millisecond.
void TakeDelayFromClockRate(Program& program);

// Busy-waits max(1, ceil(n * DelayFactor)) clock queries: about n milliseconds.
void WaitUnits(Program& program, uint16_t n);

}  // namespace zz
