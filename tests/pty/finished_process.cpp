/*
 * Runs a command to its end with empty input, catching its output and error text in two temporary
 * files read back after it has ended.
 */
#include "pty/finished_process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <stdexcept>

namespace zz::test {

namespace {

std::string ReadAll(int fd) {
  std::string text;
  std::array<char, 4096> buffer{};
  for (ssize_t got; (got = read(fd, buffer.data(), buffer.size())) > 0;)
    text.append(buffer.data(), static_cast<size_t>(got));
  close(fd);
  return text;
}

}  // namespace

FinishedProcess RunToTheEnd(const std::vector<std::string>& command) {
  // Output goes to files: a pipe read only at the end could fill up and stall the program.
  char outName[] = "/tmp/zickzack-out-XXXXXX";
  char errName[] = "/tmp/zickzack-err-XXXXXX";
  int out = mkstemp(outName);
  int err = mkstemp(errName);
  if (out < 0 || err < 0) throw std::runtime_error("mkstemp failed");
  // Without names the files last only as long as their descriptors, so nothing stays in /tmp.
  unlink(outName);
  unlink(errName);
  std::vector<char*> argv;
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    int none = open("/dev/null", O_RDONLY);
    dup2(none, STDIN_FILENO);
    execv(argv[0], argv.data());
    // Reached only when execv fails; _exit skips the exit handlers and stdio buffers copied from
    // the parent.
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  FinishedProcess finished;
  // Death by SIGSEGV (11) gives 139, as in a shell.
  finished.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  // The child shared this file offset and left it after its last byte; without rewinding, ReadAll
  // would get nothing.
  lseek(out, 0, SEEK_SET);
  lseek(err, 0, SEEK_SET);
  finished.Out = ReadAll(out);
  finished.Err = ReadAll(err);
  return finished;
}

}  // namespace zz::test
