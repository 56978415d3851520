// What the fuzz targets share: a working directory with the level files, a program on the headless
// host that cannot run for ever, and the program's own ways to stop taken as normal ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "hosts/headless/headless_host.h"
#include "platform/machine.h"
#include "startup/program.h"

namespace zz::fuzz {

using Input = std::span<const uint8_t>;

// A headless host that ends a run (ScriptEnded) after a fixed number of input polls: some screens
// poll without asking the clock, and a damaged file must not make a run endless.
class FuzzHost : public HeadlessHost {
 public:
  FuzzHost() : HeadlessHost(Options{.MouseDriver = false, .IdleLimitMs = 500}) {}
  void BeforeInput(Machine& machine) override;

 private:
  int polls_ = 0;
};

// A fresh program on a fresh machine.
struct Run {
  FuzzHost host;
  Machine machine{host};
  Program program{machine};
};

// Once per process, before the first input: a directory of its own, with the built level files,
// becomes the current one. It is removed when the process ends.
void EnterWorkDirectory();

// The six data files as a first start makes them.
void WriteDefaultDataFiles();
void WriteFile(const std::string& name, Input bytes);
void RemoveFile(const std::string& name);

// Bytes as keys: each picks one of the keys the screens know, and its high bits a pause before it.
void TypeKeys(HeadlessHost& host, Input bytes);

// Runs `action`; a runtime error or a script used up is a normal end of a run.
void Survive(const std::function<void()>& action);

// Takes bytes off the front of an input.
class Reader {
 public:
  explicit Reader(Input input) : rest_(input) {}
  uint8_t Byte() { return Take(1).empty() ? 0 : rest_.data()[-1]; }
  Input Take(size_t count) {
    count = std::min(count, rest_.size());
    Input taken = rest_.first(count);
    rest_ = rest_.subspan(count);
    return taken;
  }
  Input Rest() { return Take(rest_.size()); }

 private:
  Input rest_;
};

}  // namespace zz::fuzz
