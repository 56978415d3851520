// Turns the bytes a terminal sends into PC keystrokes, mouse reports and the Ctrl+C that ends the game.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/key_buffer.h"

namespace zz {

// A mouse report in terminal cells (counted from 1) with the buttons held after it (bit 0 left,
// bit 1 right, bit 2 middle, as the mouse driver counts them).
struct TerminalMouse {
  int Column = 1;
  int Row = 1;
  uint16_t Buttons = 0;
};

// Ctrl+C: in raw mode the terminal sends it as a byte, and it ends the program at once.
struct CtrlC {};

// Ctrl+Z: in raw mode it arrives as a byte too, and suspends the program.
struct CtrlZ {};

// Where the cursor stands (counted from 1), as the terminal answers when asked: the host asks once,
// at the start, on a row below the first. On row 1 the same bytes are xterm's F3 with a modifier.
struct CursorReport {
  int Column = 1;
  int Row = 1;
};

using TerminalInput = std::variant<Keystroke, TerminalMouse, CtrlC, CtrlZ, CursorReport>;

// Decodes xterm-style input: UTF-8 text, control bytes, CSI and SS3 key sequences with their
// modifier parameters, the Linux console's function keys, SGR and X10 mouse reports, and cursor
// position reports. Bytes of a sequence may arrive in several reads; a lone Esc is only known to be
// the Esc key once no further byte has followed within the escape delay.
class KeyDecoder {
 public:
  // Long enough for a sequence whose bytes a remote link or a loaded machine brought apart.
  static constexpr int64_t DefaultEscapeDelayNs = 150'000'000;
  // The rest of a sequence that arrives this soon after its Esc was settled alone is still that
  // key, never letters.
  static constexpr int64_t LateRestNs = 500'000'000;
  // A sequence's numbers (key codes, modifiers, mouse cells) are taken as at most this.
  static constexpr int LargestParameter = 99'999;

  // The escape delay as the ESCDELAY environment variable gives it in milliseconds (as for curses
  // programs), or the default where it is unset or no number from 1 to 10000.
  static int64_t EscapeDelayFrom(const char* escDelay);

  explicit KeyDecoder(int64_t escapeDelayNs = DefaultEscapeDelayNs) : escapeDelayNs_(escapeDelayNs) {}

  // Decodes the bytes read at `nowNs`; whatever is complete is appended to `out`.
  void Feed(std::string_view bytes, int64_t nowNs, std::vector<TerminalInput>& out);

  // Settles an Esc (or a cut sequence) whose escape delay has run out by `nowNs`.
  void Expire(int64_t nowNs, std::vector<TerminalInput>& out);

  // When Expire has something to settle, if anything is waiting for more bytes.
  std::optional<int64_t> Deadline() const;

 private:
  enum class Result { Done, NeedMore };
  size_t Decode(bool settle, std::vector<TerminalInput>& out);  // returns the bytes used up
  Result DecodeOne(size_t& pos, bool settle, std::vector<TerminalInput>& out);
  Result DecodeEscape(size_t& pos, bool settle, std::vector<TerminalInput>& out);
  Result DecodeCsi(size_t& pos, std::vector<TerminalInput>& out);
  Result DecodeSs3(size_t& pos, std::vector<TerminalInput>& out);
  Result DecodeX10Mouse(size_t& pos, std::vector<TerminalInput>& out);
  void MouseReport(int code, int column, int row, bool released, std::vector<TerminalInput>& out);

  int64_t escapeDelayNs_;
  std::string pending_;  // bytes of a sequence not yet complete
  bool escGiven_ = false;  // the Esc that begins pending_ was already given as the Esc key
  int64_t lateRestUntilNs_ = -1;
  int64_t pendingSinceNs_ = 0;
  uint16_t buttons_ = 0;  // held state, built from presses and releases
};

}  // namespace zz
