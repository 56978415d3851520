// A whole program run on the headless host, keys only, to its end: for tests of what a start leaves.
#pragma once

#include <functional>
#include <string>

#include "hosts/headless/headless_host.h"
#include "platform/machine.h"
#include "platform/program_exit.h"
#include "startup/program.h"

namespace zz::test {

// The main menu is up by then: the calibration before it takes about 15 seconds. Waiting for this
// time costs nothing, where waiting for the menu's text looks at the screen all through the calibration.
inline constexpr int64_t MenuShownAfterMs = 16'000;

// "" when the program ends with status 0, else its runtime error or what went wrong.
inline std::string RunWithKeys(const std::function<void(HeadlessHost&)>& script) {
  HeadlessHost host(HeadlessHost::Options{.MouseDriver = false});
  Machine machine(host);
  script(host);
  try {
    int status = RunProgram(machine);
    return status == 0 ? "" : "exit status " + std::to_string(status);
  } catch (const ProgramExit& exit) {
    return exit.Message;
  } catch (const ScriptEnded& ended) {
    return std::string("script ended: ") + ended.what();
  }
}

// From the main menu straight out again.
inline std::string StartAndLeave() {
  return RunWithKeys([](HeadlessHost& host) { host.WaitMs(MenuShownAfterMs).Type("v"); });
}

}  // namespace zz::test
