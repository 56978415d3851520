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

using TerminalInput = std::variant<Keystroke, TerminalMouse, CtrlC>;

// Decodes xterm-style input: UTF-8 text, control bytes, CSI and SS3 key sequences with their
// modifier parameters, the Linux console's function keys, and SGR and X10 mouse reports. Bytes of a
// sequence may arrive in several reads; a lone Esc is only known to be the Esc key once no further
// byte has followed within the escape delay.
class KeyDecoder {
 public:
  static constexpr int64_t EscapeDelayNs = 25'000'000;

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

  std::string pending_;  // bytes of a sequence not yet complete
  int64_t pendingSinceNs_ = 0;
  uint16_t buttons_ = 0;  // held state, built from presses and releases
};

}  // namespace zz
