// The host every test program runs on: the headless host, and the one rule that cuts a run off.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "hosts/headless/headless_host.h"
#include "platform/machine.h"

namespace zz::test {

// A run ends when the code under test returns, or with ScriptEnded when
//  - the program waits for a key after the script ended (the headless host),
//  - the program polls input IdlePollLimit times in a row with nothing changing (no step of the
//    script released, no key taken, no mouse change, no cell of the screen written): a screen that
//    waits for input that never comes,
//  - the program polls input AfterScriptPollLimit times after the script ended, whatever it does:
//    a screen that keeps redrawing itself,
//  - or virtual time runs on for the host's IdleLimitMs after the script ended: a timed wait that
//    no longer polls (the headless host).
// Input polls let virtual time pass (Machine::InputPollsPerMillisecond), so the poll limits come
// to about 0.16 s and 3 s of virtual time: far shorter than the time limit, which keeps a test
// that expects ScriptEnded from a waiting screen fast.
class TestHost : public HeadlessHost {
 public:
  static constexpr int IdlePollLimit = 10'000;
  static constexpr int AfterScriptPollLimit = 200'000;

  using HeadlessHost::HeadlessHost;

  void BeforeInput(Machine& machine) override;

 private:
  // What changes when a script or a screen makes progress.
  struct Progress {
    uint64_t VideoChanges = 0;
    int BufferedKeys = 0;
    uint16_t Buttons = 0;
    int X = 0, Y = 0;
    bool ScriptDone = false;
    bool operator==(const Progress&) const = default;
  };
  Progress Now(Machine& machine) const;

  Progress last_;
  int idlePolls_ = 0;
  int pollsAfterScript_ = 0;
};

// The screen from `left` to `right` in one row as text, every cell counted.
std::string RowText(const HeadlessHost& host, int row, int left = 1, int right = 80);

// An 80-column row of blanks with the given texts (UTF-8) placed at their columns, later ones over
// earlier ones: the expected picture of a screen row.
std::string ExpectedRow(const std::vector<std::pair<int, std::string_view>>& texts);

}  // namespace zz::test
