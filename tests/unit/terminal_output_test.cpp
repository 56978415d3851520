// The terminal's output: every byte arrives, or the writer learns that some did not.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <thread>

#include "hosts/terminal/terminal_session.h"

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

}  // namespace
}  // namespace zz
