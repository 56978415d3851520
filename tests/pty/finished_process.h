// A program run to its end without a terminal, its standard output and error captured apart.
#pragma once

#include <string>
#include <vector>

namespace zz::test {

struct FinishedProcess {
  int Status = -1;  // the exit status, or 128 + signal when a signal ended it
  std::string Out;
  std::string Err;
};

// Runs `command` (the program first, then its arguments) and waits for it; for programs that print
// little, as the output is read once it has ended.
FinishedProcess RunToTheEnd(const std::vector<std::string>& command);

}  // namespace zz::test
