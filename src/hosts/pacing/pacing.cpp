#include "hosts/pacing/pacing.h"

#include <algorithm>

namespace zz {

Pacing::Pacing(const WallClock& clock, PacedHost& host) : clock_(clock), host_(host), originNs_(clock.NowNs()) {}

void Pacing::BeforeInput(int64_t emulatedNs, uint64_t videoChanges) {
  // A polling loop looks at input microseconds apart; until its clock reaches the point where it
  // would have to sleep, nothing new can be there. Every so many looks the wall clock is read anyway,
  // for a loop that looks at input without querying the clock.
  if (emulatedNs < nextInputServiceNs_ && videoChanges == noticedChanges_ && ++quickInputLooks_ < QuickInputLooks) {
    lastInputLookNs_ = emulatedNs;
    return;
  }
  quickInputLooks_ = 0;
  Look(emulatedNs, videoChanges, true);
}

void Pacing::WaitForKey(int64_t emulatedNs, const std::function<bool()>& keyArrived) {
  int64_t now = NowNs();
  if (host_.PictureDue(now)) Show(now);
  while (!keyArrived()) Wait(-1, true);
  HeldUp(emulatedNs);
  nextInputServiceNs_ = 0;
}

void Pacing::HeldUp(int64_t emulatedNs) {
  int64_t now = NowNs();
  if (WallOf(emulatedNs) < now) pausedNs_ = now - emulatedNs;
  nextServiceNs_ = 0;
}

void Pacing::Look(int64_t emulatedNs, uint64_t videoChanges, bool input) {
  int64_t now = NowNs();
  // Held up, not merely slow: the emulated PC stood still meanwhile.
  if (WallOf(emulatedNs) < now - BehindLimitNs) pausedNs_ = now - emulatedNs;
  const bool changed = videoChanges != noticedChanges_;
  if (changed) lastChangeNs_ = emulatedNs;
  int64_t emulatedWall = WallOf(emulatedNs);
  // How far ahead the program may be here. Sleeping ends with the wall clock that far past the
  // emulated one, so that the program then runs twice as long before the next sleep.
  int64_t tolerance = RunAheadNs;
  int64_t wakeLead = SyncToleranceNs;
  int64_t inputTolerance = SyncToleranceNs;
  bool polling = false;
  if (input) {
    polling = emulatedNs - lastInputLookNs_ <= PollingGapNs;
    if (polling) inputTolerance = PollingToleranceNs;
    tolerance = wakeLead = inputTolerance;
    lastInputLookNs_ = emulatedNs;
  }
  int64_t synced = emulatedWall + SyncToleranceNs;
  if (synced >= nextFrameNs_ && host_.PictureDue(synced)) {
    tolerance = wakeLead = SyncToleranceNs;
    polling = false;
  }
  if (polling && Idle(emulatedNs, now)) WaitIdle(emulatedNs);
  else if (emulatedWall - now > tolerance) Sleep(emulatedNs, emulatedWall + wakeLead, polling);
  now = NowNs();
  if (input && now - lastWaitNs_ >= PollIntervalNs) {
    Wait(now, false);
    now = NowNs();
  }
  // The start is shown once the program has drawn it (a look finds the screen as the last one left
  // it) and has caught up with the wall clock, or, too slow a machine to, has run a frame interval.
  // Where the start's file work is quick, the clocks agree from the first moment: the cleared
  // screen alone would go out, and hold the first screen a frame interval.
  if ((!changed && WallOf(emulatedNs) + SyncToleranceNs >= now) || emulatedNs >= FrameIntervalNs) started_ = true;
  if (now >= NextFrameNs() && host_.PictureDue(now)) Show(now);
  PlanNextService(now, videoChanges);
  // Once more than the tolerance behind, the program races to catch up: input is looked at as often
  // on its own clock as when it keeps step.
  int64_t inputBase = std::min(now - pausedNs_, emulatedNs + inputTolerance);
  nextInputServiceNs_ = std::min(nextServiceNs_, inputBase + inputTolerance);
}

bool Pacing::Idle(int64_t emulatedNs, int64_t nowNs) const {
  // A pending host event (a mouse release the program has yet to see, a blink phase) needs the
  // emulated clock going.
  return emulatedNs - std::max(lastClockQueryNs_, lastChangeNs_) >= IdlePollingNs && host_.NextEventNs() < 0 &&
         !host_.PictureDue(nowNs);
}

void Pacing::Sleep(int64_t emulatedNs, int64_t untilNs, bool polling) {
  // A polling loop goes on at the first input; anything else sleeps until the clocks agree.
  do Wait(untilNs, false);
  while (!polling && NowNs() < untilNs);
  if (polling) TakeUpInput(emulatedNs);
}

void Pacing::WaitIdle(int64_t emulatedNs) {
  Wait(-1, false);
  HeldUp(emulatedNs);
  TakeUpInput(emulatedNs);
}

void Pacing::TakeUpInput(int64_t emulatedNs) {
  // With a key or a click to act on, the time the program ran ahead is given up, so that what it
  // does with it shows at once. It only looked at input meanwhile, and saw none.
  int64_t now = NowNs();
  if (WallOf(emulatedNs) > now && host_.InputForProgram()) pausedNs_ = now - emulatedNs;
}

void Pacing::Wait(int64_t untilNs, bool blocked) {
  if (untilNs < 0 || untilNs > NowNs()) started_ = true;
  host_.Wait(untilNs, blocked);
  lastWaitNs_ = NowNs();
}

void Pacing::Show(int64_t nowNs) {
  started_ = true;
  host_.Present(nowNs);
  nextFrameNs_ = nowNs + FrameIntervalNs;
}

void Pacing::PlanNextService(int64_t nowNs, uint64_t videoChanges) {
  noticedChanges_ = videoChanges;
  int64_t next = nowNs + RunAheadNs;
  if (host_.PictureDue(nextFrameNs_)) next = std::min(next, nextFrameNs_ - SyncToleranceNs);
  if (int64_t event = host_.NextEventNs(); event >= 0) next = std::min(next, event - SyncToleranceNs);
  nextServiceNs_ = next - pausedNs_;
}

}  // namespace zz
