// The terminal's output: every byte arrives, or the writer learns that some did not.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <thread>

#include "hosts/terminal/terminal_session.h"
#include "platform/ending_signals.h"

namespace zz {
namespace {

struct Pipe {
  int Read = -1;
  int Write = -1;
  explicit Pipe(int flags) {
    int fds[2];
    EXPECT_EQ(pipe2(fds, flags), 0);
    Read = fds[0];
    Write = fds[1];
  }
  ~Pipe() {
    if (Read >= 0) close(Read);
    if (Write >= 0) close(Write);
  }
};

// A terminal that another program made non-blocking (the flag belongs to the shared open file):
// a picture larger than the room left is waited on, not cut off.
TEST(TerminalOutput, ANonBlockingTerminalGetsEveryByte) {
  Pipe pipe(O_NONBLOCK);
  std::string sent(1 << 20, 'x');
  for (size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<char>('a' + i % 26);
  std::string received;
  std::thread reader([&] {
    fcntl(pipe.Read, F_SETFL, 0);  // the reader blocks; the writer's end stays non-blocking
    char buffer[4096];
    for (ssize_t n; (n = read(pipe.Read, buffer, sizeof buffer)) != 0;)
      if (n > 0) received.append(buffer, static_cast<size_t>(n));
  });
  EXPECT_TRUE(WriteAllTo(pipe.Write, sent));
  close(pipe.Write);
  pipe.Write = -1;
  reader.join();
  EXPECT_EQ(received.size(), sent.size());
  EXPECT_TRUE(received == sent);
}

// A terminal that has gone takes nothing: the writer is told, so that it does not believe the
// picture arrived.
TEST(TerminalOutput, AWriteThatFailsIsReported) {
  Pipe pipe(0);
  close(pipe.Read);
  pipe.Read = -1;
  auto before = std::signal(SIGPIPE, SIG_IGN);
  EXPECT_FALSE(WriteAllTo(pipe.Write, "picture"));
  std::signal(SIGPIPE, before);
  EXPECT_TRUE(WriteAllTo(pipe.Write, ""));
}

// An end from a handler gives the screen back through a description of its own, opened on the
// terminal standard output was on: standard output's own (shared with the shell) is not touched,
// and restore bytes of any length (a terminfo entry's long sgr0 or rmcup) arrive whole.
TEST(TerminalOutput, TheHandlersGiveBackGoesToTheTerminalThroughItsOwnDescription) {
  for (size_t length : {12u, 1000u}) {
    SCOPED_TRACE(length);
    int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    int slave = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(slave, 0);
    std::string bytes;
    while (bytes.size() < length) bytes += "\x1b[m\x1b[?1049l";
    int savedOut = dup(STDOUT_FILENO);
    Pipe other(O_NONBLOCK);
    dup2(slave, STDOUT_FILENO);
    SetTerminalRestore(bytes, nullptr);
    dup2(other.Write, STDOUT_FILENO);  // standard output now leads elsewhere
    int flagsBefore = fcntl(STDOUT_FILENO, F_GETFL);
    RestoreTerminalNow();
    int flagsAfter = fcntl(STDOUT_FILENO, F_GETFL);
    dup2(savedOut, STDOUT_FILENO);
    close(savedOut);
    ClearTerminalRestore();
    EXPECT_EQ(flagsAfter, flagsBefore);
    char buffer[4096];
    EXPECT_LT(read(other.Read, buffer, sizeof buffer), 0) << "written to standard output's description";
    std::string received;
    fcntl(master, F_SETFL, O_NONBLOCK);
    for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;) received.append(buffer, static_cast<size_t>(n));
    EXPECT_EQ(received.size(), bytes.size());
    EXPECT_TRUE(received == bytes);
    close(slave);
    close(master);
  }
}

}  // namespace
}  // namespace zz
