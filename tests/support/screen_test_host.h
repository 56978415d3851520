// A headless host for screens that poll keys and mouse without ever asking the clock.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "hosts/headless/headless_host.h"
#include "platform/machine.h"
#include "startup/program.h"
#include "support/temp_dir.h"

namespace zz::test {

// Such a loop never lets virtual time pass, so a screen that fails to leave would spin for ever:
// this host ends the run (ScriptEnded) once the program has polled input for a long while with
// nothing changing (no step of the script released, no key taken, no cell of the screen written),
// or for very long after the script ended whatever it does (a screen that keeps redrawing itself).
class ScreenTestHost : public HeadlessHost {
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

// A fresh program on a screen test host in a fresh directory, with or without a mouse driver.
template <bool WithMouseDriver>
class ScreenTestOn : public ::testing::Test {
 protected:
  ScopedTempDir dir;
  ScreenTestHost host{HeadlessHost::Options{.MouseDriver = WithMouseDriver}};
  Machine machine{host};
  Program program{machine};
};

using ScreenTest = ScreenTestOn<true>;
using NoMouseScreenTest = ScreenTestOn<false>;

// The screen from `left` to `right` in one row as text, every cell counted.
std::string RowText(const HeadlessHost& host, int row, int left = 1, int right = 80);

// An 80-column row of blanks with the given texts (UTF-8) placed at their columns, later ones over
// earlier ones: the expected picture of a screen row.
std::string ExpectedRow(const std::vector<std::pair<int, std::string_view>>& texts);

}  // namespace zz::test
