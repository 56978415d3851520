// A recording from outside: read, written again and read back the same, then, where this program
// may play it, replayed on the headless host from its own start files, as --replay shows it.
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "fuzz_run.h"
#include "hosts/recording/recording.h"
#include "hosts/recording/replay_host.h"
#include "hosts/recording/start_files.h"
#include "platform/file_locations.h"
#include "platform/program_exit.h"
#include "startup/command_line.h"
#include "startup/data_files.h"

using namespace zz;

namespace {

// The replay's display: shows nothing, types nothing, and ends a replay that would run on and on
// (a recording can put its next line far ahead).
class StepLimit : public Host {
 public:
  void AfterClockQuery(Machine&) override { Step(); }
  void BeforeInput(Machine&) override { Step(); }
  void WaitForKey(Machine&) override { throw ScriptEnded("a key wanted"); }
  int64_t StartTimeOfDayNs() const override { return 0; }
  bool HasMouseDriver() const override { return false; }

 private:
  // The calibration at the start alone takes some 154,000 clock queries.
  static constexpr int Limit = 600'000;
  void Step() {
    if (++steps_ > Limit) throw ScriptEnded("step limit");
  }
  int steps_ = 0;
};

Recording Read(const std::string& text) {
  std::istringstream in(text);
  return ReadRecording(in);
}

// What was read is written again as it was: the writer and the reader agree on every recording.
void ExpectWrittenAgainAlike(const Recording& recording) {
  std::string text = FormatHeader(recording.Header);
  for (const Mark& mark : recording.Marks) text += FormatMark(mark);
  const Recording again = Read(text);  // a refusal here is a finding
  if (!(again.Header == recording.Header) || again.Marks != recording.Marks) std::abort();
}

void Replay(const Recording& recording) {
  CheckReplayable(recording.Header, ProgramVersion(), DataFileNames(), PrintFiles(".", LevelFileNames()));
  ReplayDirectory directory(recording.Header, ".");
  const FileLocations before = CurrentFileLocations();
  UseFileLocations({directory.Path(), directory.Path()});
  StepLimit display;
  ReplayHost replay(recording, {directory.Path(), DataFileNames()}, &display);
  const DelaySource delay = recording.Header.Calibrated ? DelaySource::Calibration : DelaySource::ClockRate;
  try {
    Machine machine(replay);
    int code = 0;
    try {
      code = RunProgram(machine, delay);
    } catch (const ProgramExit& exit) {
      code = exit.Code;
    }
    replay.ProgramEnded(machine, code);
  } catch (const RecordingError&) {  // parted from the recording (ReplayDiverged)
  } catch (const ReplayOver&) {
  } catch (const ScriptEnded&) {
  }
  UseFileLocations(before);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The replay directories go beside the working directory, in memory.
  static const bool inMemory = setenv("TMPDIR", std::filesystem::current_path().c_str(), 1) == 0;
  (void)inMemory;
  Recording recording;
  try {
    recording = Read(std::string(reinterpret_cast<const char*>(data), size));
  } catch (const RecordingError&) {
    return 0;
  }
  ExpectWrittenAgainAlike(recording);
  try {
    Replay(recording);
  } catch (const RecordingError&) {  // refused: another version, other level files
  }
  return 0;
}
