// A fresh program on a fresh headless machine in a fresh directory.
#pragma once

#include <gtest/gtest.h>

#include "hosts/headless/headless_host.h"
#include "platform/machine.h"
#include "startup/program.h"
#include "support/temp_dir.h"

namespace zz::test {

class ProgramTest : public ::testing::Test {
 protected:
  ScopedTempDir dir;
  HeadlessHost host;
  Machine machine{host};
  Program program{machine};
};

}  // namespace zz::test
