// The page's script and the program name the numbers they hand each other on both sides: the
// script in its Bridge table (page/input_queue.js), the program in hosts/web/page_bridge.h. Every
// row of each side is held to the other, so that a number changed on one side alone is seen here,
// without a browser.
#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "hosts/web/page_bridge.h"

namespace zz {
namespace {

using Table = std::map<std::string, long>;

// The script's Bridge table: each of its groups ("Input: { KeyDown: 1, ... }") by name.
std::map<std::string, Table> ScriptBridge() {
  std::ifstream file(ZZ_PAGE_SCRIPT_DIR "/input_queue.js");
  std::stringstream text;
  text << file.rdbuf();
  const std::string script = text.str();
  const std::string opening = "Bridge: {";
  const size_t begin = script.find(opening);
  const size_t end = script.find("\n  },", begin);
  EXPECT_NE(begin, std::string::npos);
  EXPECT_NE(end, std::string::npos);
  const std::string bridge = script.substr(begin + opening.size(), end - begin - opening.size());
  std::map<std::string, Table> groups;
  const std::regex group(R"((\w+): \{([^}]*)\})"), row(R"((\w+): (\d+))");
  for (std::sregex_iterator g(bridge.begin(), bridge.end(), group), none; g != none; ++g) {
    const std::string rows = (*g)[2];
    Table& table = groups[(*g)[1]];
    for (std::sregex_iterator r(rows.begin(), rows.end(), row); r != none; ++r) table[(*r)[1]] = std::stol((*r)[2]);
  }
  return groups;
}

TEST(PageBridgeTest, TheScriptAndTheProgramNameTheSameNumbers) {
  const std::map<std::string, Table> program = {
      {"Input",
       {{"KeyDown", static_cast<long>(PageInput::KeyDown)},
        {"KeyUp", static_cast<long>(PageInput::KeyUp)},
        {"Pointer", static_cast<long>(PageInput::Pointer)},
        {"Text", static_cast<long>(PageInput::Text)},
        {"CanvasResized", static_cast<long>(PageInput::CanvasResized)}}},
      {"EndWait",
       {{"Play", static_cast<long>(PageEndWait::Play)},
        {"Replay", static_cast<long>(PageEndWait::Replay)},
        {"CanvasResized", static_cast<long>(PageEndWait::CanvasResized)}}},
      {"Shown",
       {{"Cells", offsetof(ShownScreen, Cells)},
        {"CellBytes", sizeof(ShownScreen::Cells)},
        {"PointerCell", offsetof(ShownScreen, PointerCell)},
        {"BlinkOn", offsetof(ShownScreen, BlinkOn)},
        {"CursorShown", offsetof(ShownScreen, CursorShown)},
        {"CursorColumn", offsetof(ShownScreen, CursorColumn)},
        {"CursorRow", offsetof(ShownScreen, CursorRow)},
        {"CursorStart", offsetof(ShownScreen, CursorStart)},
        {"CursorEnd", offsetof(ShownScreen, CursorEnd)},
        {"Bytes", offsetof(ShownScreen, CursorEnd) + sizeof(ShownScreen::CursorEnd)}}},
  };
  EXPECT_EQ(ScriptBridge(), program);
}

}  // namespace
}  // namespace zz
