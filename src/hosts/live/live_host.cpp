#include "hosts/live/live_host.h"

#include <algorithm>
#include <utility>

#include "hosts/display/dos_console_text.h"
#include "platform/machine.h"
#include "platform/program_exit.h"

namespace zz {

namespace {

// The earlier of two times, -1 standing for none.
int64_t Earlier(int64_t a, int64_t b) {
  if (a < 0) return b;
  return b < 0 ? a : std::min(a, b);
}

}  // namespace

LiveHost::LiveHost(std::unique_ptr<FrontEnd> front, int speed)
    : front_(std::move(front)), clock_(speed), pacing_(clock_, *this), startTimeOfDayNs_(LocalTimeNs()) {}

LiveHost::~LiveHost() = default;

void LiveHost::Attach(Machine& machine) {
  machine_ = &machine;
  HoldWhileHidden();
}

void LiveHost::AfterClockQuery(Machine& machine) {
  pacing_.AfterClockQuery(machine.EmulatedNs(), machine.ShownVideo().ChangeCount());
}

void LiveHost::BeforeInput(Machine& machine) {
  if (front_->Pending()) Wait(NowNs(), false);
  if (!mouse_.Empty()) ReleaseMouse();
  pacing_.BeforeInput(machine.EmulatedNs(), machine.ShownVideo().ChangeCount());
}

void LiveHost::WaitForKey(Machine& machine) {
  watchedKey_ = false;
  pacing_.WaitForKey(machine.EmulatedNs(), [&machine, this] { return !machine.Keys().Empty() || watchedKey_; });
}

void LiveHost::ShowNote(std::string_view note) {
  front_->ShowNote(note);
  if (machine_ != nullptr) pacing_.Show(NowNs());
}

void LiveHost::Wait(int64_t untilNs, bool blocked) {
  waitingForKey_ = blocked;
  if (!mouse_.Empty()) ReleaseMouse();
  const int64_t until = Earlier(untilNs, Earlier(front_->NextEventNs(), NextPictureNs(blocked)));
  Apply(front_->Wait(until, *this));
  HoldWhileHidden();
  ReleaseMouse();
  const int64_t now = NowNs();
  const int64_t picture = NextPictureNs(blocked);
  if (picture >= 0 && now >= picture) pacing_.Show(now);
  waitingForKey_ = false;
}

void LiveHost::Apply(Inputs inputs) {
  if (inputs.Ending) {
    ended_ = true;
    throw ProgramExit(*inputs.Ending, "");
  }
  for (const Keystroke& key : inputs.Keys) {
    if (watcher_ == nullptr) {
      machine_->Keys().Push(key);  // a full buffer drops the key, as the BIOS does
      continue;
    }
    watchedKey_ = true;
    watcher_->Typed(*machine_, key);
  }
  // A watcher's pointer is not the program's.
  if (watcher_ == nullptr)
    for (const PointerReport& report : inputs.Pointer) mouse_.Add(report.Buttons, report.Column, report.Row);
  if (inputs.Suspend) {
    front_->Suspend();
    inputs.HeldUp = inputs.Whole = true;
  }
  if (inputs.Whole) timeline_.WantWhole();
  // Stopped, the emulated PC stood still.
  if (inputs.HeldUp) pacing_.HeldUp(machine_->EmulatedNs());
}

bool LiveHost::HoldWhileHidden() {
  if (front_->CanShow()) return false;
  // Whatever comes meanwhile is applied as after any wait: a suspend, a continue, an ending.
  while (!front_->CanShow()) Apply(front_->Wait(-1, *this));
  // The game stood still meanwhile, as if this one moment had lasted that long.
  pacing_.HeldUp(machine_->EmulatedNs());
  timeline_.WantWhole();
  return true;
}

void LiveHost::ReleaseMouse() { mouse_.Release(machine_->Mouse(), machine_->EmulatedNs(), waitingForKey_); }

ShownOverlay LiveHost::CurrentOverlay() const { return OverlayOf(*machine_); }

bool LiveHost::PictureDue(int64_t atNs) const { return timeline_.Due(atNs, machine_->ShownVideo(), CurrentOverlay()); }

int64_t LiveHost::NextPictureNs(bool blocked) const {
  return timeline_.NextPictureNs(blocked, machine_->ShownVideo(), CurrentOverlay(), pacing_.NextFrameNs());
}

bool LiveHost::InputForProgram() const { return !machine_->Keys().Empty() || machine_->Mouse().Buttons() != 0; }

int64_t LiveHost::NextEventNs() const {
  int64_t next = Earlier(timeline_.NextChangeNs(), front_->NextEventNs());
  if (!mouse_.Empty()) next = Earlier(next, pacing_.WallOf(mouse_.PressedAtNs() + ShortestPressNs));
  return next;
}

void LiveHost::Present(int64_t nowNs) {
  if (!front_->CanShow()) return;
  const ShownPicture picture = timeline_.PictureAt(nowNs, machine_->ShownVideo(), CurrentOverlay());
  timeline_.Shown(picture, nowNs, front_->Show(picture));
}

void LiveHost::End(Machine* machine, std::string_view message) {
  if (machine != nullptr && !ended_) {
    // The program may have run ahead of the wall clock: its last moment comes at its time.
    const int64_t until = NowNs() + std::min(pacing_.WallOf(machine->EmulatedNs()) - NowNs(), Pacing::RunAheadNs);
    while (!ended_ && NowNs() < until) ended_ = front_->Wait(until, *this).Ending.has_value();
    const ExitMessage shows = front_->ExitMessageShows();
    // The last picture (the blank screen of the orderly end, a message) reaches the display before
    // it is given back: where the display stays, it is what stays there.
    if (!ended_ && !message.empty() && shows != ExitMessage::Printed) ShowMessage(*machine, message);
    if (!ended_ && PictureDue(NowNs())) Present(NowNs());
    if (!ended_ && front_->CanShow()) front_->LeaveLastPicture();
  }
  front_->Close();
}

void LiveHost::ShowMessage(Machine& machine, std::string_view message) {
  TextCursor& cursor = machine.Cursor();
  TypeAtCursor(machine.ShownVideo(), cursor, message);
  cursor.StartLine = static_cast<uint8_t>(cursor.StartLine & ~0x20);  // DOS shows its cursor again
  pacing_.Show(NowNs());
  if (front_->ExitMessageShows() != ExitMessage::ReadFirst) return;
  try {
    // Any key or click ends it; so does closing the display, or a signal.
    while (machine.Keys().Empty() && machine.Mouse().Buttons() == 0) Wait(NowNs() + ExitMessageLookNs, true);
  } catch (const ProgramExit&) {
  }
}

}  // namespace zz
