// The host for tests: a virtual clock that never waits, scripted keys and mouse states, screen queries.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

#include "platform/host.h"
#include "platform/key_buffer.h"

namespace zz {

class Machine;

// Thrown when the program waits for input the script will never give.
class ScriptEnded : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class HeadlessHost : public Host {
 public:
  struct Options {
    int64_t StartTimeOfDayNs = 12LL * 3600 * 1'000'000'000;  // noon
    bool MouseDriver = true;
    // How long the program may run on after the script is used up before the run is cut off.
    int64_t IdleLimitMs = 60'000;
  };

  HeadlessHost() : HeadlessHost(Options{}) {}
  explicit HeadlessHost(Options options) : options_(options) {}

  // Script steps, released in order.
  HeadlessHost& Key(uint8_t ascii, uint8_t scan);
  HeadlessHost& Type(std::string_view text);  // UTF-8; each character its CP437 code and PC scan code
  HeadlessHost& Extended(uint8_t scan);       // a key that reads as 0 and then `scan`
  HeadlessHost& Mouse(uint16_t buttons, int x, int y);
  HeadlessHost& WaitMs(int64_t ms);           // later steps wait this long in virtual time
  HeadlessHost& WaitForText(std::string_view utf8);  // later steps wait until this shows on screen
  HeadlessHost& Run(std::function<void()> check);    // calls `check` when the step is reached

  // Screen queries on the shown video memory (UTF-8 text; cells counted from 1).
  std::string TextAt(int column, int row, int length) const;
  uint8_t CharAt(int column, int row) const;
  uint8_t AttrAt(int column, int row) const;
  bool ScreenContains(std::string_view utf8) const;
  std::string Dump() const;  // the whole screen as 25 lines, for failure messages

  Machine& GetMachine() const;
  bool ScriptDone() const { return steps_.empty(); }

  void Attach(Machine& machine) override { machine_ = &machine; }
  void AfterClockQuery(Machine& machine) override;
  void BeforeInput(Machine& machine) override;
  void WaitForKey(Machine& machine) override;
  int64_t StartTimeOfDayNs() const override { return options_.StartTimeOfDayNs; }
  bool HasMouseDriver() const override { return options_.MouseDriver; }

 private:
  struct KeyStep { Keystroke Key; };
  struct MouseStep { uint16_t Buttons; int X; int Y; };
  struct DelayStep { int64_t Ms; };
  struct TextStep { std::string Utf8; };
  struct RunStep { std::function<void()> Check; };
  using Step = std::variant<KeyStep, MouseStep, DelayStep, TextStep, RunStep>;

  void Release();  // runs every step that is ready now
  void CheckIdle(Machine& machine) const;
  bool Ready(const Step& step);

  Options options_;
  Machine* machine_ = nullptr;
  std::deque<Step> steps_;
  int64_t delayStartNs_ = -1;  // when the delay at the head of the script began
  int64_t idleSinceNs_ = -1;   // when the script ran out
};

}  // namespace zz
