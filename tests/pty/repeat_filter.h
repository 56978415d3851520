// The program's output on its way into the emulator, with its repeats (rep, CSI n b) settled before
// libvterm sees them: libvterm 0.1.4 drops the character printed right after a repeat that ends one
// column before the margin, which xterm does not. Expanded, a repeat reads as the characters it
// stands for; dropped, the emulator is one that lacks rep (as urxvt is, which ignores the sequence).
#pragma once

#include <string>
#include <string_view>

namespace zz::test {

enum class Repeats { Expanded, Ignored };

class RepeatFilter {
 public:
  explicit RepeatFilter(Repeats repeats) : repeats_(repeats) {}
  // What the emulator is to read of `bytes`; a sequence cut at the end waits for the next bytes.
  std::string Pass(std::string_view bytes);

 private:
  // The length of the control sequence at the start of `text`, 0 where it is not complete yet.
  static size_t SequenceLength(std::string_view text);

  Repeats repeats_;
  std::string held_;       // the start of a sequence or a character cut off by the last read
  std::string lastGlyph_;  // the last graphic character, as UTF-8: what a repeat repeats
};

}  // namespace zz::test
