#include "timing/delay.h"

#include "platform/colours.h"
#include "platform/cp437.h"
#include "screen/screen_context.h"

namespace zz {

namespace {

// Clock queries during one whole second, counted from the start of the next second. A second is
// over when the clock shows another one, so that a clock gone past the one awaited never makes the
// measurement wait for it a minute.
int64_t MeasureOneSecond(Machine& machine) {
  int second = 0;
  do second = machine.QueryClock().Seconds;
  while (second >= 57);  // so that second + 2 stays within the minute
  int counted = second;
  while ((counted = machine.QueryClock().Seconds) == second) {
  }
  int64_t count = 0;
  int now = 0;
  do {
    now = machine.QueryClock().Seconds;
    ++count;
  } while (now == counted);
  return count;
}

}  // namespace

void CalibrateDelay(ScreenContext& screen, double& delayFactor) {
  Console& console = screen.console;
  ResetScreen(screen, Colour::Black, Colour::LightGrey);
  SetCursorVisible(screen, false);
  WriteAt(console, 22, 10, Colour::White + Colour::Blink, "Prüfe Prozessorleistung für Delays!!!"_cp);
  WriteAt(console, 33, 15, "Bitte warten..."_cp);
  int64_t total = 0;
  for (int i = 1; i <= 7; ++i) total += MeasureOneSecond(screen.machine);
  delayFactor = static_cast<double>(total) / 7000.0;
}

double DelayFactorOfClockRate() { return static_cast<double>(Machine::QueriesPerMillisecond); }

void WaitUnits(Machine& machine, double delayFactor, uint16_t n) {
  const double target = n * delayFactor;
  int64_t count = 0;
  do {
    machine.PassClockQuery();
    ++count;
  } while (static_cast<double>(count) < target);
}

}  // namespace zz
