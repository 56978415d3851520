// A fresh program on a fresh test host in a fresh directory: the one way tests build a program.
#pragma once

#include <gtest/gtest.h>

#include "hosts/headless/headless_host.h"
#include "platform/machine.h"
#include "startup/program.h"
#include "support/temp_dir.h"
#include "support/test_host.h"

namespace zz::test {

// For a test body that builds its own (several programs, or one with options taken from a table).
template <typename HostType = TestHost>
struct ProgramRig {
  explicit ProgramRig(HeadlessHost::Options options = {}, DisplayAdapter adapter = DisplayAdapter::Vga)
      : host(options), machine(host, adapter) {}

  ScopedTempDir dir;
  HostType host;
  Machine machine;
  Program program{machine};
};

// The fixture: the rig's dir, host, machine and program as members of the test.
template <typename HostType = TestHost>
class ProgramTestOn : public ::testing::Test, protected ProgramRig<HostType> {
 protected:
  explicit ProgramTestOn(HeadlessHost::Options options = {}) : ProgramRig<HostType>(options) {}
};

using ProgramTest = ProgramTestOn<>;

class NoMouseProgramTest : public ProgramTest {
 protected:
  NoMouseProgramTest() : ProgramTest(HeadlessHost::Options{.MouseDriver = false}) {}
};

// Thrown from a script step (host.Run(StopRun)) once the program has shown what a test wanted to
// see: the run ends there, and the test expects RunStopped.
struct RunStopped {};
[[noreturn]] inline void StopRun() { throw RunStopped{}; }

}  // namespace zz::test
