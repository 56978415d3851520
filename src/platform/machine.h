// The emulated PC under the game code: video memory, cursor, keyboard buffer, mouse driver, clock.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/host.h"
#include "platform/key_buffer.h"
#include "platform/mouse_driver.h"
#include "platform/video_memory.h"

namespace zz {

// What the display adapter detection can report.
enum class DisplayAdapter : uint8_t {
  None, Cga, Mcga, Ega, Ega64, EgaMono, Ibm8514, Hercules, Ibm3270, Att400, Vga
};

// The adapters that show the monochrome memory at B000h; every other one shows B800h.
constexpr bool IsMonochrome(DisplayAdapter adapter) {
  return adapter == DisplayAdapter::Hercules || adapter == DisplayAdapter::Ibm3270 ||
         adapter == DisplayAdapter::None;
}

inline constexpr uint16_t ColourSegment = 0xB800;
inline constexpr uint16_t MonoSegment = 0xB000;

// The hardware text cursor: its shape as the BIOS sets it, its cell as the console last left it.
struct TextCursor {
  uint8_t StartLine = 6;
  uint8_t EndLine = 7;
  int Column = 1;
  int Row = 1;
  // Bit 5 of the start line switches the cursor off.
  bool Visible() const { return (StartLine & 0x20) == 0; }
};

// Time of day as the DOS clock answers it.
struct TimeOfDay {
  uint8_t Hours = 0;
  uint8_t Minutes = 0;
  uint8_t Seconds = 0;
  uint8_t Hundredths = 0;
};

class Machine {
 public:
  // Clock queries per emulated millisecond: the rate the program's initial DelayFactor stands for.
  static constexpr int64_t QueriesPerMillisecond = 11;
  // Some screens poll only the keyboard and the mouse; on the real machine time passed all the same.
  // Here every run of this many input polls without a clock query counts as one millisecond.
  static constexpr int InputPollsPerMillisecond = 64;

  explicit Machine(Host& host, DisplayAdapter adapter = DisplayAdapter::Vga);

  // The clock: every query advances emulated time by one fixed step, then lets the host run.
  TimeOfDay QueryClock() {
    PassClockQuery();
    return TimeOfDayNow();
  }
  // A query whose answer the program does not look at (a delay counting queries): the same step
  // and the same turn of the host, without working out the time of day.
  void PassClockQuery();
  int64_t EmulatedNs() const { return queries_ * 1'000'000 / QueriesPerMillisecond + skippedNs_; }
  int64_t ClockQueries() const { return queries_; }
  // A test host's scripted delay moves emulated time on. A host that plays in real time never does:
  // whatever holds the program up there is a pause of the emulated PC.
  void SkipAhead(int64_t ns) { skippedNs_ += ns; }
  TimeOfDay TimeOfDayNow() const;

  // The keyboard as the BIOS offers it.
  bool KeyWaiting();
  Keystroke ReadKeystroke();  // waits until a key is buffered
  KeyBuffer& Keys() { return keys_; }

  // The mouse driver; Interrupt33 is the program's way in, the rest is the host's.
  void Interrupt33(MouseRegisters& registers);
  MouseDriver& Mouse() { return mouse_; }

  // Video: the memory of the given segment (B800h colour, B000h monochrome).
  VideoMemory& Video(uint16_t segment) { return segment == MonoSegment ? mono_ : colour_; }
  VideoMemory& ShownVideo();
  DisplayAdapter Adapter() const { return adapter_; }
  TextCursor& Cursor() { return cursor_; }

  // The program's last word to the player, kept for a host whose screen goes away with the program
  // (a window): it can repeat it on standard output. CP437.
  void LeaveMessage(std::string_view text) { leftMessage_ = text; }
  const std::string& LeftMessage() const { return leftMessage_; }

 private:
  Host& host_;
  DisplayAdapter adapter_;
  VideoMemory colour_;
  VideoMemory mono_;
  TextCursor cursor_;
  KeyBuffer keys_;
  MouseDriver mouse_;
  void PollInput();

  int64_t queries_ = 0;
  int64_t skippedNs_ = 0;
  int pollsSinceQuery_ = 0;
  std::string leftMessage_;
};

}  // namespace zz
