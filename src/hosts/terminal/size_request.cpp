#include "hosts/terminal/size_request.h"

#include <algorithm>

namespace zz {

namespace {

// Multiplexers (screen, tmux) and consoles share their size with other windows or have a fixed one.
bool TakesSizeRequests(std::string_view term) {
  return term == "xterm" || term.starts_with("xterm-") || term.starts_with("vte");
}

}  // namespace

std::string SizeRequest(std::string_view term, TerminalSize now, TerminalSize wanted) {
  if (!TakesSizeRequests(term)) return "";
  if (now.Columns >= wanted.Columns && now.Rows >= wanted.Rows) return "";
  return "\x1b[8;" + std::to_string(std::max(now.Rows, wanted.Rows)) + ";" +
         std::to_string(std::max(now.Columns, wanted.Columns)) + "t";
}

}  // namespace zz
