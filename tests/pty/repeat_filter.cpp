/*
 * Passes terminal output on in whole characters and control sequences, with each repeat replaced
 * by copies of the character before it or left out. What is incomplete at the end of one call is
 * held and put before the next piece, and the last character is remembered too, so a repeat may
 * come in a later read than its character.
 */
#include "pty/repeat_filter.h"

#include <algorithm>

namespace zz::test {

namespace {

constexpr char Esc = '\x1b';
// Caps the copies, so that a huge count cannot flood the output.
constexpr size_t LongestRepeat = 100'000;  // more than any screen's row

bool Continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

size_t Utf8Length(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

size_t RepeatFilter::SequenceLength(std::string_view text) {
  if (text.size() < 2) return 0;
  if (text[1] == '[') {  // CSI: parameters, intermediates, one final byte
    for (size_t at = 2; at < text.size(); ++at)
      if (text[at] >= 0x40 && text[at] <= 0x7E) return at + 1;
    return 0;
  }
  if (text[1] == ']') {  // OSC: up to BEL or ST
    for (size_t at = 2; at < text.size(); ++at) {
      if (text[at] == '\a') return at + 1;
      // An Esc at the very end may be half of an ST, so the sequence counts as incomplete until
      // the next byte comes.
      if (text[at] == Esc && at + 1 < text.size() && text[at + 1] == '\\') return at + 2;
    }
    return 0;
  }
  // In ESC ( B the bracket is an intermediate and B the final byte, so the length is 3.
  for (size_t at = 1; at < text.size(); ++at)  // ESC, intermediates, one final byte
    if (text[at] < 0x20 || text[at] > 0x2F) return at + 1;
  return 0;
}

std::string RepeatFilter::Pass(std::string_view bytes) {
  std::string text = held_ + std::string(bytes);
  held_.clear();
  std::string out;
  size_t at = 0;
  while (at < text.size()) {
    auto c = static_cast<unsigned char>(text[at]);
    if (c == Esc) {
      size_t length = SequenceLength(std::string_view(text).substr(at));
      if (length == 0) break;
      std::string_view sequence(text.data() + at, length);
      // Only digits may stand between the bracket and the b; a sequence such as CSI ?5b passes
      // unchanged.
      bool repeat = sequence.size() >= 3 && sequence[1] == '[' && sequence.back() == 'b' &&
                    std::all_of(sequence.begin() + 2, sequence.end() - 1, [](char d) { return d >= '0' && d <= '9'; });
      if (!repeat) {
        out += sequence;
      } else if (repeats_ == Repeats::Expanded) {
        // ESC[12b has 5 bytes, of which the 2 after the bracket give 12; ESC[b has no number and
        // means 1, as does a count of 0.
        size_t count = sequence.size() > 3 ? std::stoul(std::string(sequence.substr(2, sequence.size() - 3))) : 1;
        for (size_t i = 0; i < std::min(std::max<size_t>(count, 1), LongestRepeat); ++i) out += lastGlyph_;
      }
      at += length;
    } else if (c >= 0x20 && c != 0x7F && !Continuation(c)) {
      size_t length = Utf8Length(c);
      if (at + length > text.size()) break;
      lastGlyph_.assign(text, at, length);
      out += lastGlyph_;
      at += length;
    } else {
      // Control characters and stray continuation bytes pass through and leave lastGlyph_ as it
      // was.
      out += text[at++];
    }
  }
  held_ = text.substr(at);
  return out;
}

}  // namespace zz::test
