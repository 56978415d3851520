/*
 * The emulated clock moves as the program polls: a clock query adds a fixed step, a long run of
 * input polls a millisecond. Both give the host its turn after time has moved.
 */
#include "platform/machine.h"

namespace zz {

Machine::Machine(Host& host, DisplayAdapter adapter)
    : host_(host), adapter_(adapter), mouse_(host.HasMouseDriver()) {
  // Comes last, so that the host is handed a machine whose members are all built.
  host_.Attach(*this);
}

TimeOfDay Machine::TimeOfDayNow() const {
  constexpr int64_t nsPerDay = 86'400'000'000'000;
  int64_t ns = (host_.StartTimeOfDayNs() + EmulatedNs()) % nsPerDay;
  int64_t hundredths = ns / 10'000'000;
  TimeOfDay time;
  time.Hundredths = static_cast<uint8_t>(hundredths % 100);
  time.Seconds = static_cast<uint8_t>(hundredths / 100 % 60);
  time.Minutes = static_cast<uint8_t>(hundredths / 6000 % 60);
  // Needs no remainder: ns is already below one day, so hours end at 23.
  time.Hours = static_cast<uint8_t>(hundredths / 360000);
  return time;
}

void Machine::PassClockQuery() {
  ++queries_;
  pollsSinceQuery_ = 0;
  host_.AfterClockQuery(*this);
}

void Machine::PollInput() {
  if (++pollsSinceQuery_ >= InputPollsPerMillisecond) {
    pollsSinceQuery_ = 0;
    skippedNs_ += 1'000'000;
  }
  host_.BeforeInput(*this);
}

bool Machine::KeyWaiting() {
  PollInput();
  return !keys_.Empty();
}

Keystroke Machine::ReadKeystroke() {
  // Gives the host a turn even when a key is already buffered.
  PollInput();
  while (keys_.Empty()) host_.WaitForKey(*this);
  return *keys_.Pop();
}

void Machine::Interrupt33(MouseRegisters& registers) {
  // Only service 3 reports the mouse's state, so pending input is delivered first.
  if (registers.Ax == 3) PollInput();
  mouse_.Interrupt(registers);
}

VideoMemory& Machine::ShownVideo() { return IsMonochrome(adapter_) ? mono_ : colour_; }

}  // namespace zz
