/*
 * Plays a queued script into the machine and reads back the screen it shows. The builder calls
 * only append steps; Release runs them from the front, whenever the program queries the clock or
 * wants input, and stops at the first one not ready. Once the queue is empty, idleSinceNs_ starts
 * the limit after which CheckIdle throws ScriptEnded. Attach must have set the machine before
 * Release runs, which uses it unchecked.
 */
#include "hosts/headless/headless_host.h"

#include "platform/cp437.h"
#include "platform/keys.h"
#include "platform/machine.h"

namespace zz {

HeadlessHost& HeadlessHost::Key(uint8_t ascii, uint8_t scan) {
  steps_.push_back(KeyStep{{ascii, scan}});
  return *this;
}

HeadlessHost& HeadlessHost::Type(std::string_view text) {
  // Converting first makes each char one CP437 byte; the cast keeps codes above 127 from turning
  // negative.
  for (char c : Cp437FromUtf8(text)) {
    auto code = static_cast<uint8_t>(c);
    Key(code, ScanCodeOf(code));
  }
  return *this;
}

HeadlessHost& HeadlessHost::Extended(uint8_t scan) { return Key(0, scan); }

HeadlessHost& HeadlessHost::Mouse(uint16_t buttons, int x, int y) {
  steps_.push_back(MouseStep{buttons, x, y});
  return *this;
}

HeadlessHost& HeadlessHost::WaitMs(int64_t ms) {
  steps_.push_back(DelayStep{ms});
  return *this;
}

HeadlessHost& HeadlessHost::WaitForText(std::string_view utf8) {
  steps_.push_back(TextStep{std::string(utf8)});
  return *this;
}

HeadlessHost& HeadlessHost::Run(std::function<void()> check) {
  steps_.push_back(RunStep{std::move(check)});
  return *this;
}

Machine& HeadlessHost::GetMachine() const {
  if (!machine_) throw std::logic_error("the headless host has not run a machine yet");
  return *machine_;
}

uint8_t HeadlessHost::CharAt(int column, int row) const { return GetMachine().ShownVideo().Char(column, row); }
uint8_t HeadlessHost::AttrAt(int column, int row) const { return GetMachine().ShownVideo().Attr(column, row); }

std::string HeadlessHost::TextAt(int column, int row, int length) const {
  std::string cp437;
  // Cut off at the right edge: 10 cells from column 78 read only 78, 79 and 80.
  for (int c = column; c < column + length && c <= 80; ++c) cp437 += static_cast<char>(CharAt(c, row));
  return Utf8FromCp437(cp437);
}

bool HeadlessHost::ScreenContains(std::string_view utf8) const {
  // Each row is searched alone, so text that runs on into the next row is not found.
  for (int row = 1; row <= 25; ++row)
    if (TextAt(1, row, 80).find(utf8) != std::string::npos) return true;
  return false;
}

std::string HeadlessHost::Dump() const {
  std::string out;
  for (int row = 1; row <= 25; ++row) out += TextAt(1, row, 80) + "\n";
  return out;
}

bool HeadlessHost::Ready(const Step& step) {
  if (const auto* delay = std::get_if<DelayStep>(&step)) {
    // The delay counts from when it is first looked at as the head of the script, not from when it
    // was queued.
    if (delayStartNs_ < 0) delayStartNs_ = machine_->EmulatedNs();
    return machine_->EmulatedNs() - delayStartNs_ >= delay->Ms * 1'000'000;
  }
  if (const auto* text = std::get_if<TextStep>(&step)) return ScreenContains(text->Utf8);
  // A scripted typist waits while the buffer is full instead of losing keys.
  if (std::holds_alternative<KeyStep>(step)) return machine_->Keys().Count() < KeyBuffer::Capacity;
  return true;
}

void HeadlessHost::Release() {
  while (!steps_.empty() && Ready(steps_.front())) {
    // Copied because pop_front destroys the original. Popping before running lets a check see the
    // queue without its own step.
    Step step = steps_.front();
    steps_.pop_front();
    // Cleared so that a following delay starts its own count.
    delayStartNs_ = -1;
    if (const auto* key = std::get_if<KeyStep>(&step)) {
      machine_->Keys().Push(key->Key);
    } else if (const auto* mouse = std::get_if<MouseStep>(&step)) {
      machine_->Mouse().SetButtons(mouse->Buttons);
      machine_->Mouse().MoveTo(mouse->X, mouse->Y);
    } else if (const auto* run = std::get_if<RunStep>(&step)) {
      run->Check();
    }
  }
  if (steps_.empty() && idleSinceNs_ < 0) idleSinceNs_ = machine_->EmulatedNs();
}

void HeadlessHost::CheckIdle(Machine& machine) const {
  if (idleSinceNs_ >= 0 && machine.EmulatedNs() - idleSinceNs_ > options_.IdleLimitMs * 1'000'000)
    throw ScriptEnded("the program ran on after the script ended:\n" + Dump());
}

void HeadlessHost::AfterClockQuery(Machine& machine) {
  // Delays and text waits also run out while the program only counts clock queries.
  if ((machine.ClockQueries() & 0x3F) == 0) Release();
  // Checked on every query, while Release, which may search the whole screen for a text, runs on
  // one in 64.
  CheckIdle(machine);
}

void HeadlessHost::BeforeInput(Machine& machine) {
  Release();
  CheckIdle(machine);
}

void HeadlessHost::WaitForKey(Machine& machine) {
  Release();
  if (!machine.Keys().Empty()) return;
  if (steps_.empty()) throw ScriptEnded("the program waits for a key after the script ended:\n" + Dump());
  if (const auto* delay = std::get_if<DelayStep>(&steps_.front())) {
    // Nobody types while the program waits: let the virtual time run on to the next step.
    if (delayStartNs_ < 0) delayStartNs_ = machine.EmulatedNs();
    // A 500 ms delay begun at 2000 ms with the time now 2200 skips 300 ms. Release has just found
    // the delay unfinished, so the rest is above zero.
    machine.SkipAhead(delayStartNs_ + delay->Ms * 1'000'000 - machine.EmulatedNs());
    Release();
    return;
  }
  if (std::holds_alternative<TextStep>(steps_.front()))
    throw ScriptEnded("the program waits for a key, the script for \"" +
                      std::get<TextStep>(steps_.front()).Utf8 + "\":\n" + Dump());
}

}  // namespace zz
