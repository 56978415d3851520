// The status the program exits with, a signal that comes at its very end counted: each case runs
// in a child of its own, as the handlers stay for the rest of a process.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>

#include "platform/ending_signals.h"
#include "support/named_case.h"

namespace zz {
namespace {

struct ExitCase {
  const char* Name;
  int Status;  // what the program ends with by itself
  int Before;  // a signal noted before the status is taken, 0 for none
  int After;   // one that comes after it, before the process has exited
  int Exits;   // the status the process exits with
};
void PrintTo(const ExitCase& c, std::ostream* out) { *out << c.Name; }

class StatusAtExitTest : public ::testing::TestWithParam<ExitCase> {};

TEST_P(StatusAtExitTest, TheFirstSignalBeforeTheExitGivesAnOrderlyEndItsStatus) {
  const ExitCase& c = GetParam();
  std::fflush(nullptr);
  pid_t child = ::fork();
  if (child == 0) {
    CatchEndingSignals();
    if (c.Before != 0) ::raise(c.Before);
    int status = StatusAtExit(c.Status);
    if (c.After != 0) ::raise(c.After);
    std::exit(status);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), c.Exits);
}

INSTANTIATE_TEST_SUITE_P(
    Moments, StatusAtExitTest,
    ::testing::Values(ExitCase{"NoSignal", 0, 0, 0, 0},
                      ExitCase{"OneDuringTheEnd", 0, SIGTERM, 0, 143},
                      ExitCase{"OneAfterTheStatusWasTaken", 0, 0, SIGTERM, 143},
                      ExitCase{"AHangUpAfterIt", 0, 0, SIGHUP, 129},
                      ExitCase{"APipeAfterItIsAHangUp", 0, 0, SIGPIPE, 129},
                      ExitCase{"ASecondOneAfterItKeepsTheFirsts", 0, SIGTERM, SIGINT, 143},
                      ExitCase{"ARuntimeErrorStaysWithOneBefore", 1, SIGTERM, 0, 1},
                      ExitCase{"ARuntimeErrorStaysWithOneAfter", 1, 0, SIGINT, 1},
                      ExitCase{"ASignalsOwnStatusStays", 130, 0, SIGTERM, 130}),
    test::CaseName<ExitCase>);

}  // namespace
}  // namespace zz
