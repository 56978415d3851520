// Records a session while another host plays it: wraps that host and writes down every input it
// hands to the emulated PC, at the point of the run where it arrives.
#pragma once

#include <cstdint>
#include <ostream>

#include "hosts/recording/recording.h"
#include "platform/host.h"

namespace zz {

class Machine;

class RecordingHost : public Host {
 public:
  // While nothing else is written, a mark at least this often (emulated time): a session that
  // crashes leaves a recording that ends close to where it stopped.
  static constexpr int64_t RunningMarkIntervalNs = 2'000'000'000;

  // Writes the header at once, with the start time and the mouse driver of `inner`. Every line goes
  // out whole and is flushed before the program goes on. Throws RecordingError when `out` fails, or
  // when the header would be beyond RecordingLimits (a data file too large). A session that goes
  // beyond them later is recorded up to there, and nothing after.
  // `files` is where the session keeps its data files, for the digest its end is written with.
  RecordingHost(Host& inner, std::ostream& out, RecordingHeader header, DataFilesAt files);

  // The program has ended by itself, with this exit code: the recording's last line.
  void Finish(Machine& machine, int exitCode);

  void Attach(Machine& machine) override;
  void AfterClockQuery(Machine& machine) override;
  void BeforeInput(Machine& machine) override;
  void WaitForKey(Machine& machine) override;
  int64_t StartTimeOfDayNs() const override { return inner_.StartTimeOfDayNs(); }
  bool HasMouseDriver() const override { return inner_.HasMouseDriver(); }

 private:
  // Runs one call of the inner host and writes down what it delivered; an exception from it (a
  // signal, the terminal gone) ends the session from outside and is written down too.
  template <typename Call>
  void Observe(Machine& machine, Call call);
  MarkPlace PlaceOf(Machine& machine) const;
  void MarkIfQuiet(Machine& machine);  // a running mark when none was written for a while
  void Write(const Mark& mark);

  Host& inner_;
  std::ostream& out_;
  DataFilesAt files_;
  int64_t polls_ = 0;
  int64_t lastMarkNs_ = 0;
  size_t bytes_ = 0;    // written so far
  bool ended_ = false;
  bool full_ = false;   // beyond RecordingLimits: nothing more is written
};

}  // namespace zz
