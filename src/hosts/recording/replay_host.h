// Plays a recorded session again: hands the emulated PC each recorded input at the point of the run
// where it arrived, and stops with the place as soon as the run and the recording part.
#pragma once

#include <cstdint>
#include <string>

#include "hosts/recording/recording.h"
#include "platform/host.h"

namespace zz {

class Machine;

// The replayed program went where the recording did not: the text says where (German, for the
// player); the screen at that moment comes along for whoever looks closer.
class ReplayDiverged : public RecordingError {
 public:
  ReplayDiverged(const std::string& what, RunPoint where, std::string screen)
      : RecordingError(what), Where(where), Screen(std::move(screen)) {}
  RunPoint Where;
  std::string Screen;  // the shown screen as 25 lines of UTF-8
};

// The replay has come to its end while the program still runs: where the recorded session was
// stopped from outside, where a cut-off recording ends, or where the viewer stopped it.
class ReplayOver : public std::runtime_error {
 public:
  enum class Reason { SessionStopped, RecordingCutOff, ViewerStopped };
  ReplayOver(Reason reason, RunPoint where);
  Reason Why;
  RunPoint Where;
};

class ReplayHost : public Host, private KeyWatcher {
 public:
  // What the display is asked to show beside the screen while the replay is paused.
  static constexpr const char* PausedNote = "Wiedergabe angehalten: Leertaste setzt fort, Esc beendet";

  // `display`, when given, shows the run and paces it (as it would a live one); what is typed there
  // is the viewer's, never the program's (see Host::WatchKeys): the space bar pauses and resumes the
  // replay, Esc or Q stops it, at once and in every wait, and every other key is ignored.
  // `files`: where the replayed session keeps its data files, which must end as the recorded ones did.
  ReplayHost(const Recording& recording, DataFilesAt files, Host* display = nullptr);
  ~ReplayHost() override;
  ReplayHost(const ReplayHost&) = delete;
  ReplayHost& operator=(const ReplayHost&) = delete;

  // The program has ended by itself with `exitCode`: throws ReplayDiverged unless the recording
  // ends there the same way, or is cut off with every input delivered.
  void ProgramEnded(Machine& machine, int exitCode);
  bool Paused() const { return paused_; }
  // Whether the display ended the run (a signal, the terminal gone) rather than the program.
  bool DisplayEnded() const { return displayEnded_; }

  void Attach(Machine& machine) override;
  void AfterClockQuery(Machine& machine) override;
  void BeforeInput(Machine& machine) override;
  void WaitForKey(Machine& machine) override;
  int64_t StartTimeOfDayNs() const override { return recording_.Header.StartTimeOfDayNs; }
  bool HasMouseDriver() const override { return recording_.Header.MouseDriver; }

 private:
  // Lets the display do `call`, noting whether the display ended the run.
  template <typename Call>
  void Show(Call call);
  void Typed(Machine& machine, const Keystroke& key) override;  // a key the viewer pressed
  void WaitWhilePaused(Machine& machine);
  // Delivers the marks of this point; the run must not pass a mark without reaching it.
  void Arrive(Machine& machine);
  void Check(Machine& machine, const Mark& mark) const;
  [[noreturn]] void Diverge(Machine& machine, const std::string& what) const;
  RunPoint Here(Machine& machine) const;

  void CheckFiles(Machine& machine, uint64_t recorded) const;

  const Recording& recording_;
  DataFilesAt files_;
  Host* display_;
  size_t next_ = 0;  // the first mark not yet reached
  int64_t polls_ = 0;
  bool paused_ = false;
  bool displayEnded_ = false;
};

}  // namespace zz
