// What the benchmarks read about the program they run: its CPU time and its /proc status fields.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>

namespace zz::test {

inline double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// CPU time the scheduler has charged to a process.
inline double CpuSeconds(pid_t pid) {
  std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
  double ns = 0;
  schedstat >> ns;
  return ns / 1e9;
}

// A number from /proc/PID/`file` ("status": VmRSS in kB, voluntary_ctxt_switches; "smaps_rollup":
// Private_Clean, Private_Dirty in kB).
inline long StatusField(pid_t pid, const std::string& field, const std::string& file = "status") {
  std::ifstream status("/proc/" + std::to_string(pid) + "/" + file);
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field + ":", 0) != 0) continue;
    std::istringstream values(line.substr(field.size() + 1));
    long value = 0;
    values >> value;
    return value;
  }
  return -1;
}

}  // namespace zz::test
