// What a terminal sends: bytes cut into reads at any points, with time passing between the reads
// (now and then past the escape delay), decoded into keys and pointer reports, and the reports
// taken through the pointer queue to the mouse driver, as the terminal host does.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>
#include <vector>

#include "fuzz_run.h"
#include "hosts/pacing/tap_hold.h"
#include "hosts/terminal/key_decoder.h"
#include "platform/mouse_driver.h"

using namespace zz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Reader reader({data, size});
  KeyDecoder decoder(KeyDecoder::DefaultEscapeDelayNs);
  MouseQueue queue;
  MouseDriver driver(true);
  std::vector<TerminalInput> inputs;
  int64_t nowNs = 0;
  // Each read: a byte for its length (1 to 16), a byte for the time before it (its low bits in
  // steps of 10 ms, so that some reads come after the escape delay), then the bytes.
  while (true) {
    size_t length = reader.Byte() % 16 + 1;
    nowNs += int64_t{reader.Byte()} * 10'000'000;
    fuzz::Input bytes = reader.Take(length);
    if (bytes.empty()) break;
    decoder.Expire(nowNs, inputs);
    decoder.Feed({reinterpret_cast<const char*>(bytes.data()), bytes.size()}, nowNs, inputs);
    for (const TerminalInput& input : inputs)
      if (const auto* mouse = std::get_if<TerminalMouse>(&input)) queue.Add(mouse->Buttons, mouse->Column, mouse->Row);
    inputs.clear();
    queue.Release(driver, nowNs, false);
  }
  if (auto deadline = decoder.Deadline()) decoder.Expire(*deadline, inputs);
  return 0;
}
