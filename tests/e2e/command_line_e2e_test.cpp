// The command line of the built program: help, version and a wrong option answer without taking the
// terminal; --quick comes to the main menu at once.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "e2e/e2e.h"

namespace zz::test {
namespace {

using namespace std::chrono_literals;

struct Finished {
  int Status = -1;
  std::string Out;
  std::string Err;
};

std::string ReadAll(int fd) {
  std::string text;
  std::array<char, 4096> buffer{};
  for (ssize_t got; (got = read(fd, buffer.data(), buffer.size())) > 0;) text.append(buffer.data(), static_cast<size_t>(got));
  close(fd);
  return text;
}

// Runs the program with these arguments, its standard output and error each into a pipe. The output
// is short, so the pipes are read once it has ended.
Finished RunWithArguments(std::vector<std::string> arguments) {
  int out[2];
  int err[2];
  if (pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe failed");
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    std::vector<char*> argv = {const_cast<char*>(ZZ_BINARY)};
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    execv(ZZ_BINARY, argv.data());
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  Finished finished;
  finished.Out = ReadAll(out[0]);
  finished.Err = ReadAll(err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  finished.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return finished;
}

TEST(CommandLineOfTheProgram, HelpVersionAndAWrongOptionAnswerOnTheirStreams) {
  Finished help = RunWithArguments({"--help"});
  EXPECT_EQ(help.Status, 0);
  EXPECT_TRUE(help.Out.starts_with("Aufruf: zickzack [--quick]")) << help.Out;
  EXPECT_NE(help.Out.find("Pfeiltasten"), std::string::npos) << help.Out;
  EXPECT_NE(help.Out.find("Level-Dateien"), std::string::npos) << help.Out;
  EXPECT_EQ(help.Err, "");

  Finished version = RunWithArguments({"--version"});
  EXPECT_EQ(version.Status, 0);
  EXPECT_TRUE(version.Out.starts_with("ZickZack 1.")) << version.Out;
  EXPECT_EQ(version.Err, "");

  Finished wrong = RunWithArguments({"--schnell"});
  EXPECT_EQ(wrong.Status, 2);
  EXPECT_EQ(wrong.Out, "");
  EXPECT_TRUE(wrong.Err.starts_with("zickzack: unbekannte Option »--schnell«\nAufruf: zickzack [")) << wrong.Err;
  EXPECT_EQ(std::count(wrong.Err.begin(), wrong.Err.end(), '\n'), 2) << wrong.Err;
}

TEST(CommandLineOfTheProgram, QuickShowsTheMenuWithoutTheCalibration) {
  PlayDirectory play;
  PtyTerminal terminal(ZZ_BINARY, play.Path(), Launch{.Arguments = {"--quick"}, .Environment = {}});
  // Without --quick the calibration alone takes 14 seconds.
  ASSERT_TRUE(terminal.WaitForText(16, 3, Welcome, StartTimeout)) << terminal.Dump();
  EXPECT_EQ(terminal.Output().find("Prozessorleistung"), std::string::npos);
  LeaveProgram(terminal);
}

}  // namespace
}  // namespace zz::test
