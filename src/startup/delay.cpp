#include "startup/delay.h"

#include "platform/cp437.h"
#include "screen/text_screen.h"
#include "startup/program.h"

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

void CalibrateDelay(Program& program) {
  Console& console = program.console;
  ResetScreen(program, 0, 7);
  SetCursorVisible(program, false);
  console.TextColor(143);
  console.GotoXY(22, 10);
  console.Write("Prüfe Prozessorleistung für Delays!!!"_cp);
  console.GotoXY(33, 15);
  console.Write("Bitte warten..."_cp);
  int64_t total = 0;
  for (int i = 1; i <= 7; ++i) total += MeasureOneSecond(program.machine);
  program.DelayFactor = static_cast<double>(total) / 7000.0;
}

void TakeDelayFromClockRate(Program& program) {
  program.DelayFactor = static_cast<double>(Machine::QueriesPerMillisecond);
}

void WaitUnits(Program& program, uint16_t n) {
  const double target = n * program.DelayFactor;
  int64_t count = 0;
  do {
    program.machine.QueryClock();
    ++count;
  } while (static_cast<double>(count) < target);
}

}  // namespace zz
