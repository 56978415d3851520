#include "hosts/recording/replay_host.h"

#include <cstdio>

#include "hosts/recording/start_files.h"
#include "platform/cp437.h"
#include "platform/keys.h"
#include "platform/machine.h"

namespace zz {

namespace {

std::string PointText(RunPoint point, int64_t emulatedNs) {
  char text[96];
  std::snprintf(text, sizeof text, "q=%lld p=%lld (%.3f s)", static_cast<long long>(point.Queries),
                static_cast<long long>(point.Polls), static_cast<double>(emulatedNs) / 1e9);
  return text;
}

// What the recording has at a mark, whole, as the object of "die Aufnahme hat": every message
// that names a mark says it in that one place of the sentence, so each kind is written out once,
// in the case it stands there in.
std::string RecordedThere(const Mark& mark) {
  struct Visitor {
    std::string operator()(const KeyInput& key) const {
      return "die Taste " + std::to_string(key.Key.Ascii) + "/" + std::to_string(key.Key.Scan);
    }
    std::string operator()(const MouseInput& mouse) const {
      return "einen Mausstand (Tasten " + std::to_string(mouse.Buttons) + ", Zeiger bei " + std::to_string(mouse.X) +
             "," + std::to_string(mouse.Y) + ")";
    }
    std::string operator()(const SkippedAhead& skip) const {
      return "einen Zeitsprung um " + std::to_string(skip.Ns) + " ns";
    }
    std::string operator()(const StillRunning&) const { return "ein Lebenszeichen des Programms"; }
    std::string operator()(const zz::ProgramEnded& end) const {
      return "das Programmende mit Code " + std::to_string(end.ExitCode);
    }
    std::string operator()(const SessionStopped&) const { return "den Abbruch der Sitzung"; }
  };
  return std::visit(Visitor{}, mark.What) + " bei " + PointText(mark.Place.Point, mark.Place.EmulatedNs);
}

std::string ScreenText(const VideoMemory& video) {
  std::string text;
  for (int row = 1; row <= ScreenRows; ++row) {
    std::string cp437;
    for (int column = 1; column <= ScreenColumns; ++column) cp437 += static_cast<char>(video.Char(column, row));
    text += Utf8FromCp437(cp437) + "\n";
  }
  return text;
}

}  // namespace

ReplayOver::ReplayOver(Reason reason, RunPoint where)
    : std::runtime_error(reason == Reason::ViewerStopped ? "Wiedergabe abgebrochen."
                         : reason == Reason::RecordingCutOff ? "Die Aufnahme bricht hier ab."
                                                             : "Hier wurde die aufgenommene Sitzung beendet."),
      Why(reason),
      Where(where) {}

ReplayHost::ReplayHost(const Recording& recording, DataFilesAt files, Host* display)
    : recording_(recording), files_(std::move(files)), display_(display) {
  if (display_) display_->WatchKeys(this);
}

ReplayHost::~ReplayHost() {
  if (display_) display_->WatchKeys(nullptr);
}

RunPoint ReplayHost::Here(Machine& machine) const { return {machine.ClockQueries(), polls_}; }

void ReplayHost::Diverge(Machine& machine, const std::string& what) const {
  throw ReplayDiverged("Die Wiedergabe weicht bei " + PointText(Here(machine), machine.EmulatedNs()) +
                           " von der Aufnahme ab: " + what,
                       Here(machine), ScreenText(machine.ShownVideo()));
}

template <typename Call>
void ReplayHost::Show(Call call) {
  if (!display_) return;
  try {
    call();
  } catch (const ReplayOver&) {
    throw;  // the viewer stopped it
  } catch (...) {
    displayEnded_ = true;
    throw;
  }
}

void ReplayHost::Typed(Machine& machine, const Keystroke& key) {
  if (key.Ascii == ' ') {
    paused_ = !paused_;
    // The recorded screen stays as it was: the display says it beside it.
    display_->ShowNote(paused_ ? PausedNote : "");
  }
  if (key.Ascii == 27 || key.Ascii == 'q' || key.Ascii == 'Q') {
    if (paused_) display_->ShowNote("");
    throw ReplayOver(ReplayOver::Reason::ViewerStopped, Here(machine));
  }
}

void ReplayHost::WaitWhilePaused(Machine& machine) {
  while (paused_) {
    // The program's own keys stay where they are; the display waits for one of the viewer's.
    KeyBuffer keys = machine.Keys();
    machine.Keys().Clear();
    Show([&] { display_->WaitForKey(machine); });
    machine.Keys() = keys;
  }
}

void ReplayHost::Check(Machine& machine, const Mark& mark) const {
  if (machine.EmulatedNs() != mark.Place.EmulatedNs)
    Diverge(machine, "die Aufnahme hat hier " + RecordedThere(mark) + ", aber zu einer anderen Zeit");
  if (ScreenDigest(machine.ShownVideo()) != mark.Place.Screen)
    Diverge(machine, "die Aufnahme hat hier " + RecordedThere(mark) + ", aber mit einem anderen Bildschirm");
}

void ReplayHost::CheckFiles(Machine& machine, uint64_t recorded) const {
  if (DigestOf(files_) != recorded) Diverge(machine, "die Datendateien sind am Ende andere als in der Aufnahme");
}

void ReplayHost::Arrive(Machine& machine) {
  const RunPoint here = Here(machine);
  const std::vector<Mark>& marks = recording_.Marks;
  for (; next_ < marks.size(); ++next_) {
    const Mark& mark = marks[next_];
    if (here.Passed(mark.Place.Point)) {
      if (std::holds_alternative<zz::ProgramEnded>(mark.What))
        Diverge(machine, "das Programm läuft weiter, in der Aufnahme endete es bei " +
                             PointText(mark.Place.Point, mark.Place.EmulatedNs));
      Diverge(machine, "die Aufnahme hat " + RecordedThere(mark) + ", diese Stelle hat der Lauf übergangen");
    }
    if (mark.Place.Point != here) return;
    // The program's end is checked when it comes, with the screen it leaves.
    if (std::holds_alternative<zz::ProgramEnded>(mark.What)) return;
    Check(machine, mark);
    if (const auto* key = std::get_if<KeyInput>(&mark.What)) {
      machine.Keys().Push(key->Key);
    } else if (const auto* mouse = std::get_if<MouseInput>(&mark.What)) {
      machine.Mouse().SetButtons(mouse->Buttons);
      machine.Mouse().MoveTo(mouse->X, mouse->Y);
    } else if (const auto* skip = std::get_if<SkippedAhead>(&mark.What)) {
      machine.SkipAhead(skip->Ns);
    } else if (const auto* stop = std::get_if<SessionStopped>(&mark.What)) {
      CheckFiles(machine, stop->Files);
      throw ReplayOver(ReplayOver::Reason::SessionStopped, here);
    }
  }
  // A recording cut off before its first event ends at the start of the run.
  const RunPoint last = marks.empty() ? RunPoint{} : marks.back().Place.Point;
  if (!recording_.Complete() && here.Passed(last)) throw ReplayOver(ReplayOver::Reason::RecordingCutOff, here);
}

void ReplayHost::Attach(Machine& machine) {
  Show([&] { display_->Attach(machine); });
  Arrive(machine);
}

void ReplayHost::AfterClockQuery(Machine& machine) {
  Show([&] { display_->AfterClockQuery(machine); });
  WaitWhilePaused(machine);
  Arrive(machine);
}

void ReplayHost::BeforeInput(Machine& machine) {
  ++polls_;
  // The program's input is the recording's, not the viewer's: to the display each look at it is a
  // clock query besides, so that a screen polling only input is paced on, not left waiting for a key.
  Show([&] {
    display_->AfterClockQuery(machine);
    display_->BeforeInput(machine);
  });
  WaitWhilePaused(machine);
  Arrive(machine);
}

void ReplayHost::WaitForKey(Machine& machine) {
  // Every key of this point went in before the program looked: it waits for one the recording
  // does not have here.
  const std::vector<Mark>& marks = recording_.Marks;
  if (next_ == marks.size()) {
    if (!recording_.Complete()) throw ReplayOver(ReplayOver::Reason::RecordingCutOff, Here(machine));
    Diverge(machine, "das Programm wartet auf eine Taste, die Aufnahme ist zu Ende");
  }
  Diverge(machine, "das Programm wartet auf eine Taste, die Aufnahme hat als Nächstes " + RecordedThere(marks[next_]));
}

void ReplayHost::ProgramEnded(Machine& machine, int exitCode) {
  const std::vector<Mark>& marks = recording_.Marks;
  if (next_ == marks.size() && !recording_.Complete()) return;
  if (next_ < marks.size()) {
    const Mark& mark = marks[next_];
    const auto* end = std::get_if<zz::ProgramEnded>(&mark.What);
    if (end && mark.Place.Point == Here(machine) && end->ExitCode == exitCode) {
      Check(machine, mark);
      CheckFiles(machine, end->Files);
      return;
    }
    Diverge(machine, "das Programm endete mit Code " + std::to_string(exitCode) + ", die Aufnahme hat als Nächstes " +
                         RecordedThere(mark));
  }
  Diverge(machine, "das Programm endete mit Code " + std::to_string(exitCode));
}

}  // namespace zz
