#include "hosts/terminal/key_decoder.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "platform/cp437.h"
#include "platform/keys.h"

namespace zz {

namespace {

constexpr char Esc = 0x1B;
constexpr size_t LongestSequence = 32;  // anything longer without a final byte is noise

Keystroke Typed(uint8_t code) { return {code, ScanCodeOf(code)}; }
Keystroke Extended(uint8_t scan) { return {0, scan}; }

// xterm's modifier parameter: 1 + (1 Shift, 2 Alt, 4 Ctrl).
struct Modifiers {
  bool Shift = false;
  bool Alt = false;
  bool Ctrl = false;
};

Modifiers ModifiersOf(int parameter) {
  int bits = parameter > 1 ? parameter - 1 : 0;
  return {(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
}

// F1..F12 with their modifiers, as the PC keyboard numbers them. Ctrl wins over Alt over Shift.
uint8_t FunctionKeyScan(int number, Modifiers mods) {
  Modifier modifier = mods.Ctrl    ? Modifier::Ctrl
                      : mods.Alt   ? Modifier::Alt
                      : mods.Shift ? Modifier::Shift
                                   : Modifier::None;
  return FunctionKeyScanCode(number, modifier);
}

// The keys of `CSI n ~`: VT220 editing keys and function keys, with rxvt's and the Linux console's
// Home/End and their Shift+F3..F10 (sent as F13..F20).
std::optional<Keystroke> TildeKey(int code, Modifiers mods) {
  switch (code) {
    case 1: case 7: return Extended(Scan::Home);
    case 2: return Extended(Scan::Insert);
    case 3: return Extended(Scan::Delete);
    case 4: case 8: return Extended(Scan::End);
    case 5: return Extended(Scan::PageUp);
    case 6: return Extended(Scan::PageDown);
    default: break;
  }
  constexpr std::array<int, 12> functionCodes = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24};
  for (size_t i = 0; i < functionCodes.size(); ++i)
    if (functionCodes[i] == code) return Extended(FunctionKeyScan(static_cast<int>(i) + 1, mods));
  constexpr std::array<int, 8> shiftedCodes = {25, 26, 28, 29, 31, 32, 33, 34};
  for (size_t i = 0; i < shiftedCodes.size(); ++i)
    if (shiftedCodes[i] == code) return Extended(FunctionKeyScan(static_cast<int>(i) + 3, {.Shift = true}));
  return std::nullopt;
}

// Final letters shared by CSI and SS3: cursor keys, Home/End, F1..F4.
std::optional<Keystroke> LetterKey(char final, Modifiers mods) {
  switch (final) {
    case 'A': return Extended(Scan::Up);
    case 'B': return Extended(Scan::Down);
    case 'C': return Extended(Scan::Right);
    case 'D': return Extended(Scan::Left);
    case 'H': return Extended(Scan::Home);
    case 'F': return Extended(Scan::End);
    case 'P': case 'Q': case 'R': case 'S': return Extended(FunctionKeyScan(final - 'P' + 1, mods));
    default: return std::nullopt;
  }
}

// The numeric keypad in application mode (SS3 j..y, M, X) types what its keys show.
std::optional<Keystroke> KeypadKey(char final) {
  if (final == 'M') return Typed(KeyCode::Enter);
  if (final == 'X') return Typed('=');
  constexpr std::string_view keypad = "*+,-./0123456789";  // SS3 j .. SS3 y
  if (final >= 'j' && final <= 'y') return Typed(static_cast<uint8_t>(keypad[static_cast<size_t>(final - 'j')]));
  return std::nullopt;
}

// Alt with a key of the main block: letters give their scan code, the number row 120..131.
Keystroke AltKey(char c) {
  if (uint8_t scan = LetterScanCode(c)) return Extended(scan);
  if (uint8_t scan = AltNumberRowScanCode(c)) return Extended(scan);
  return Typed(static_cast<uint8_t>(c));
}

// A parameter of more digits than any key or cell needs stays at the largest: it can overflow
// nothing, and it names no key.
std::vector<int> Parameters(std::string_view text) {
  std::vector<int> values(1, 0);
  for (char c : text) {
    if (c == ';' || c == ':') values.push_back(0);
    else if (c >= '0' && c <= '9')
      values.back() = std::min(values.back() * 10 + (c - '0'), KeyDecoder::LargestParameter);
  }
  return values;
}

}  // namespace

int64_t KeyDecoder::EscapeDelayFrom(const char* escDelay) {
  if (escDelay == nullptr) return DefaultEscapeDelayNs;
  char* end = nullptr;
  long ms = std::strtol(escDelay, &end, 10);
  if (end == escDelay || *end != '\0' || ms < 1 || ms > 10'000) return DefaultEscapeDelayNs;
  return static_cast<int64_t>(ms) * 1'000'000;
}

void KeyDecoder::Feed(std::string_view bytes, int64_t nowNs, std::vector<TerminalInput>& out) {
  bool waiting = !pending_.empty();
  if (!waiting && !bytes.empty() && nowNs < lateRestUntilNs_ && (bytes[0] == '[' || bytes[0] == 'O')) {
    pending_ = Esc;  // the rest of the sequence whose Esc came alone
    escGiven_ = true;
  }
  lateRestUntilNs_ = -1;
  if (waiting && pending_.size() == 1 && pending_[0] == Esc && !escGiven_ && !bytes.empty() && bytes[0] != '[' && bytes[0] != 'O') {
    // A terminal sends Alt+letter in one write; a letter in a read of its own is a second key press
    // (Esc, then A in the pause dialog), however quick. Only the rest of a sequence joins its Esc.
    out.push_back(Typed(KeyCode::Escape));
    pending_.clear();
  }
  pending_.append(bytes);
  // The delay runs from the moment the unfinished part began.
  if (Decode(false, out) > 0 || !waiting) pendingSinceNs_ = nowNs;
}

void KeyDecoder::Expire(int64_t nowNs, std::vector<TerminalInput>& out) {
  if (pending_.empty() || nowNs < pendingSinceNs_ + escapeDelayNs_) return;
  bool loneEsc = pending_.size() == 1 && pending_[0] == Esc && !escGiven_;
  Decode(true, out);
  if (loneEsc) lateRestUntilNs_ = nowNs + LateRestNs;
}

std::optional<int64_t> KeyDecoder::Deadline() const {
  if (pending_.empty()) return std::nullopt;
  return pendingSinceNs_ + escapeDelayNs_;
}

size_t KeyDecoder::Decode(bool settle, std::vector<TerminalInput>& out) {
  size_t pos = 0;
  while (pos < pending_.size())
    if (DecodeOne(pos, settle, out) == Result::NeedMore) break;
  pending_.erase(0, pos);
  if (pos > 0) escGiven_ = false;
  return pos;
}

KeyDecoder::Result KeyDecoder::DecodeOne(size_t& pos, bool settle, std::vector<TerminalInput>& out) {
  auto b = static_cast<unsigned char>(pending_[pos]);
  if (b == Esc) return DecodeEscape(pos, settle, out);
  if (b == 3) {
    out.push_back(CtrlC{});
  } else if (b == 26) {
    out.push_back(CtrlZ{});
  } else if (b == 0) {
    out.push_back(Extended(Scan::CtrlTwo));  // Ctrl+2 (Ctrl+@): NUL, read as 0 and the key's scan code
  } else if (b == 127) {
    out.push_back(Typed(KeyCode::Backspace));  // most terminals send DEL for Backspace
  } else if (b < 0x80) {
    out.push_back(Typed(b));
  } else {
    // A stray continuation byte or an invalid lead is dropped alone.
    auto length = static_cast<size_t>(std::max(1, Utf8SequenceLength(b)));
    if (pos + length > pending_.size()) {
      if (!settle) return Result::NeedMore;
      pos = pending_.size();  // a character cut short for good
      return Result::Done;
    }
    size_t at = pos;
    auto character = DecodeUtf8(pending_, at);
    auto code = character ? UnicodeToCp437(*character) : std::nullopt;
    if (code) out.push_back(Typed(*code));  // characters the code page lacks are ignored
    pos = character ? at : pos + 1;
    return Result::Done;
  }
  ++pos;
  return Result::Done;
}

KeyDecoder::Result KeyDecoder::DecodeEscape(size_t& pos, bool settle, std::vector<TerminalInput>& out) {
  Result result = Result::NeedMore;
  if (pos + 1 < pending_.size()) {
    char next = pending_[pos + 1];
    if (next == '[') {
      result = DecodeCsi(pos, out);
    } else if (next == 'O') {
      result = DecodeSs3(pos, out);
    } else if (next > 0x20 && next < 0x7F) {
      out.push_back(AltKey(next));
      pos += 2;
      return Result::Done;
    } else {
      result = Result::Done;  // Esc followed by a control or a non-ASCII byte: plain Esc, then that
      out.push_back(Typed(KeyCode::Escape));
      pos += 1;
    }
  }
  if (result == Result::NeedMore && settle) {
    if (!escGiven_) out.push_back(Typed(KeyCode::Escape));  // nothing followed in time: the Esc key itself
    pos += 1;
    return Result::Done;
  }
  return result;
}

KeyDecoder::Result KeyDecoder::DecodeCsi(size_t& pos, std::vector<TerminalInput>& out) {
  size_t start = pos + 2;
  if (start >= pending_.size()) return Result::NeedMore;
  if (pending_[start] == '[') {  // Linux console: ESC [ [ A .. E are F1 .. F5
    if (start + 1 >= pending_.size()) return Result::NeedMore;
    char key = pending_[start + 1];
    if (key >= 'A' && key <= 'E') out.push_back(Extended(FunctionKeyScan(key - 'A' + 1, {})));
    pos = start + 2;
    return Result::Done;
  }
  if (pending_[start] == 'M') return DecodeX10Mouse(pos, out);
  size_t end = start;
  while (end < pending_.size()) {
    auto c = static_cast<unsigned char>(pending_[end]);
    if (c >= 0x40 && c <= 0x7E) break;
    if (c < 0x20 || c > 0x3F || end - pos > LongestSequence) {
      pos = end;  // not a sequence after all: drop what came so far
      return Result::Done;
    }
    ++end;
  }
  if (end >= pending_.size()) return Result::NeedMore;
  std::string_view body(pending_.data() + start, end - start);
  char final = pending_[end];
  pos = end + 1;
  if (!body.empty() && body[0] == '<') {
    auto values = Parameters(body.substr(1));
    if ((final == 'M' || final == 'm') && values.size() >= 3)
      MouseReport(values[0], values[1], values[2], final == 'm', out);
    return Result::Done;
  }
  if (!body.empty() && (body[0] < '0' || body[0] > ';')) return Result::Done;  // replies we never asked for
  auto values = Parameters(body);
  if (final == 'R' && values[0] > 1) {  // where the cursor stands: no key
    if (values.size() == 2) out.push_back(CursorReport{values[1], values[0]});
    return Result::Done;
  }
  Modifiers mods = ModifiersOf(values.size() > 1 ? values[1] : 1);
  std::optional<Keystroke> key;
  if (final == '~') key = TildeKey(values[0], mods);
  else if (final == 'Z') key = Extended(Scan::Tab);  // Shift+Tab
  else key = LetterKey(final, mods);
  if (key) out.push_back(*key);
  return Result::Done;
}

KeyDecoder::Result KeyDecoder::DecodeSs3(size_t& pos, std::vector<TerminalInput>& out) {
  size_t end = pos + 2;
  int modifier = 1;
  while (end < pending_.size() && pending_[end] >= '0' && pending_[end] <= '9') modifier = pending_[end++] - '0';
  if (end >= pending_.size()) return Result::NeedMore;
  char final = pending_[end];
  pos = end + 1;
  auto key = LetterKey(final, ModifiersOf(modifier));
  if (!key) key = KeypadKey(final);
  if (key) out.push_back(*key);
  return Result::Done;
}

KeyDecoder::Result KeyDecoder::DecodeX10Mouse(size_t& pos, std::vector<TerminalInput>& out) {
  if (pos + 6 > pending_.size()) return Result::NeedMore;
  auto field = [&](size_t i) { return static_cast<unsigned char>(pending_[pos + i]) - 32; };
  int code = field(3);
  MouseReport(code, field(4), field(5), (code & 3) == 3 && (code & 32) == 0, out);
  pos += 6;
  return Result::Done;
}

void KeyDecoder::MouseReport(int code, int column, int row, bool released, std::vector<TerminalInput>& out) {
  bool wheel = (code & 64) != 0;
  bool motion = (code & 32) != 0;
  int button = code & 3;
  constexpr std::array<uint16_t, 4> bits = {1, 4, 2, 0};  // terminal left, middle, right, none
  uint16_t bit = bits[static_cast<size_t>(button)];
  if (wheel) {
    // The wheel holds nothing; only the position counts.
  } else if (motion) {
    buttons_ = bit == 0 ? 0 : static_cast<uint16_t>(buttons_ | bit);  // a move tells what is held now
  } else if (released) {
    buttons_ = bit == 0 ? 0 : static_cast<uint16_t>(buttons_ & ~bit);  // X10 does not say which one
  } else {
    buttons_ = static_cast<uint16_t>(buttons_ | bit);
  }
  out.push_back(TerminalMouse{column, row, buttons_});
}

}  // namespace zz
