/*
 * Stands between the machine and another host and logs what that host does to the machine. The
 * constructor writes the header; after that each forwarded call runs inside Observe, which
 * compares keys, mouse and emulated time before and after it and passes the differences to Write.
 * An end is written once, by Observe for an exception or by Finish, with `ended_` shared between
 * them.
 */
#include "hosts/recording/recording_host.h"

#include <sstream>
#include <string>

#include "hosts/recording/start_files.h"
#include "platform/machine.h"
#include "platform/program_exit.h"

namespace zz {

RecordingHost::RecordingHost(Host& inner, std::ostream& out, RecordingHeader header, DataFilesAt files)
    : inner_(inner), out_(out), files_(std::move(files)) {
  // Only the time of day counts: the date stays out of the recording.
  constexpr int64_t nsPerDay = 86'400'000'000'000;
  // This and the mouse driver replace whatever the caller put into the header.
  header.StartTimeOfDayNs = inner.StartTimeOfDayNs() % nsPerDay;
  header.MouseDriver = inner.HasMouseDriver();
  const std::string text = FormatHeader(header);
  // What a reader would refuse is never written: read back, the header names its fault.
  std::istringstream written(text);
  try {
    ReadRecording(written);
  } catch (const RecordingError& error) {
    throw RecordingError(std::string("Die Sitzung lässt sich nicht aufnehmen: ") + error.what());
  }
  out_ << text << std::flush;
  if (!out_) throw RecordingError("Die Aufnahme lässt sich nicht schreiben.");
  bytes_ = text.size();
}

// The machine counts the clock queries, this host the polls.
MarkPlace RecordingHost::PlaceOf(Machine& machine) const {
  return {{machine.ClockQueries(), polls_}, machine.EmulatedNs(), ScreenDigest(machine.ShownVideo())};
}

void RecordingHost::Write(const Mark& mark) {
  if (full_) return;
  const std::string line = FormatMark(mark);
  // Beyond its room the recording stops; what it holds stays readable, and replays as cut off here.
  if (!WithinLimits(mark) || bytes_ + line.size() > RecordingLimits::FileBytes) {
    // Stays set, even if a later, shorter line would fit: a gap would leave a replay without one
    // of its inputs.
    full_ = true;
    return;
  }
  out_ << line << std::flush;
  if (!out_) throw RecordingError("Die Aufnahme lässt sich nicht weiterschreiben.");
  bytes_ += line.size();
  // A mark of any kind restarts the wait for the next running mark.
  lastMarkNs_ = mark.Place.EmulatedNs;
}

template <typename Call>
void RecordingHost::Observe(Machine& machine, Call call) {
  KeyBuffer keysBefore = machine.Keys();
  const MouseDriver& mouse = machine.Mouse();
  MouseInput mouseBefore{mouse.Buttons(), mouse.X(), mouse.Y()};
  const int64_t nsBefore = machine.EmulatedNs();
  try {
    call();
  } catch (const ProgramExit& exit) {
    // Nothing may follow an end mark, or ReadRecording refuses the recording; hence the check of
    // `ended_`.
    if (!ended_) Write({PlaceOf(machine), SessionStopped{exit.Code, DigestOf(files_)}});
    ended_ = true;
    throw;
  } catch (...) {
    if (!ended_) Write({PlaceOf(machine), SessionStopped{1, DigestOf(files_)}});
    ended_ = true;
    throw;
  }
  // Hosts only add keys; the ones behind those that were there are new.
  KeyBuffer added = machine.Keys();
  // With two keys before the call and three after it, two are dropped and one is new.
  for (int i = 0; i < keysBefore.Count(); ++i) added.Pop();
  MouseInput mouseAfter{mouse.Buttons(), mouse.X(), mouse.Y()};
  if (machine.EmulatedNs() != nsBefore) {
    MarkPlace place = PlaceOf(machine);
    // The skip goes out before the inputs, which carry the time after it.
    place.EmulatedNs = nsBefore;
    Write({place, SkippedAhead{machine.EmulatedNs() - nsBefore}});
  }
  if (added.Empty() && mouseAfter == mouseBefore) return;
  MarkPlace place = PlaceOf(machine);
  if (mouseAfter != mouseBefore) Write({place, mouseAfter});
  while (auto key = added.Pop()) Write({place, KeyInput{*key}});
}

void RecordingHost::Attach(Machine& machine) {
  Observe(machine, [&] { inner_.Attach(machine); });
}

void RecordingHost::AfterClockQuery(Machine& machine) {
  Observe(machine, [&] { inner_.AfterClockQuery(machine); });
  MarkIfQuiet(machine);
}

void RecordingHost::BeforeInput(Machine& machine) {
  // Counted before the call, so input delivered by the first poll carries p=1.
  ++polls_;
  Observe(machine, [&] { inner_.BeforeInput(machine); });
  MarkIfQuiet(machine);
}

void RecordingHost::MarkIfQuiet(Machine& machine) {
  // A skip is marked with its starting time, so one from 5 s to 8 s without input brings a running
  // mark at once.
  if (machine.EmulatedNs() - lastMarkNs_ >= RunningMarkIntervalNs) Write({PlaceOf(machine), StillRunning{}});
}

void RecordingHost::WaitForKey(Machine& machine) {
  Observe(machine, [&] { inner_.WaitForKey(machine); });
}

void RecordingHost::Finish(Machine& machine, int exitCode) {
  // A session already stopped from outside has its end mark.
  if (ended_) return;
  ended_ = true;
  Write({PlaceOf(machine), ProgramEnded{exitCode, DigestOf(files_)}});
}

}  // namespace zz
