/*
 * Counts input polls to end runs that make no headway. On each poll BeforeInput takes a snapshot
 * of screen, keys, mouse and script through Now, compares it with the last one and throws
 * ScriptEnded with a dump once a count passes its limit.
 */
#include "support/test_host.h"

#include "platform/cp437.h"

namespace zz::test {

TestHost::Progress TestHost::Now(Machine& machine) const {
  MouseDriver& mouse = machine.Mouse();
  return {machine.ShownVideo().ChangeCount(), machine.Keys().Count(), mouse.Buttons(), mouse.X(), mouse.Y(),
          ScriptDone()};
}

void TestHost::BeforeInput(Machine& machine) {
  HeadlessHost::BeforeInput(machine);
  Progress now = Now(machine);
  // A difference in any field starts the count afresh, so the throw comes on the 10,001st
  // unchanged poll in a row.
  idlePolls_ = now == last_ ? idlePolls_ + 1 : 0;
  last_ = now;
  pollsAfterScript_ = now.ScriptDone ? pollsAfterScript_ + 1 : 0;
  if (idlePolls_ > IdlePollLimit)
    throw ScriptEnded("the program keeps polling and nothing happens any more:\n" + Dump());
  if (pollsAfterScript_ > AfterScriptPollLimit)
    throw ScriptEnded("the program is still busy long after the script ended:\n" + Dump());
}

std::string RowText(const HeadlessHost& host, int row, int left, int right) {
  return host.TextAt(left, row, right - left + 1);
}

std::string ExpectedRow(const std::vector<std::pair<int, std::string_view>>& texts) {
  std::string cp437(80, ' ');
  for (const auto& [column, utf8] : texts) {
    std::string text = Cp437FromUtf8(utf8);
    cp437.replace(static_cast<size_t>(column - 1), text.size(), text);
  }
  cp437.resize(80);
  return Utf8FromCp437(cp437);
}

}  // namespace zz::test
