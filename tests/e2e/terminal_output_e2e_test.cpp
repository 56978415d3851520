// How the screen reaches the terminal: a field of one colour arrives as blanks in that colour, and a
// terminal without colours shows the worm lit on a dark field, the border lit around it.
#include <fstream>
#include <string>

#include "e2e/e2e.h"

namespace zz::test {
namespace {

using namespace std::chrono_literals;

constexpr int XtermLightGrey = 248;

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary);
  file << bytes;
}

// PROFIL 1 with a light grey field on a green border, active.
void GreyFieldProfile(const PlayDirectory& play) {
  WriteFile(play.Path() / "user1.dat", std::string("\x04\x03\x0e\x09\x02\x07", 6));
  WriteFile(play.Path() / "data.ini", std::string(1, '\x01'));
}

// A font's full block may not fill the cell's height: the field must arrive as blanks.
TEST(TerminalOutput, AFieldOfOneColourIsBlanksInThatColour) {
  PlayDirectory play;
  GreyFieldProfile(play);
  PtyTerminal terminal(ZZ_BINARY, play.Path(), Launch{.Arguments = {"--quick"}, .Environment = {}});
  ASSERT_TRUE(terminal.WaitForText(16, 3, Welcome, StartTimeout)) << terminal.Dump();
  ASSERT_EQ(StartGame(terminal, {{"Grau"}, 50}), "") << terminal.Dump();
  terminal.Send(" ");
  terminal.Pump(800ms);  // the worm runs, and its tail erases cells behind it
  int blocks = 0;
  for (int row = FieldTop; row <= FieldBottom; ++row)
    for (int column = FieldLeft; column <= FieldRight; ++column) {
      Cell cell = terminal.CellAt(column, row);
      blocks += cell.Text == "█";
    }
  EXPECT_EQ(blocks, 0) << "cells sent as full blocks\n" << terminal.Dump();
  EXPECT_EQ(terminal.CellAt(10, 20).Background, XtermLightGrey);
  EXPECT_EQ(terminal.CellAt(25, 13).Background, XtermLightGrey) << "the worm's start, erased again";
  AbandonToMainMenu(terminal);
  LeaveProgram(terminal);
}

// Ctrl+L draws the screen afresh, over whatever another program left on the terminal: a clear, then
// the menu once more; between pictures nothing is sent again.
TEST(TerminalOutput, CtrlLDrawsTheScreenAfresh) {
  PlayDirectory play;
  PtyTerminal terminal(ZZ_BINARY, play.Path(), Launch{.Arguments = {"--quick"}, .Environment = {}});
  ASSERT_TRUE(terminal.WaitForText(16, 3, Welcome, StartTimeout)) << terminal.Dump();
  terminal.Pump(300ms);
  size_t before = terminal.Output().size();
  terminal.Send("\x0c");
  terminal.Pump(300ms);
  std::string after = terminal.Output().substr(before);
  size_t clear = after.find("\x1b[H\x1b[2J");
  ASSERT_NE(clear, std::string::npos);
  EXPECT_NE(after.find("HERZLICH WILLKOMMEN", clear), std::string::npos);
  EXPECT_TRUE(terminal.WaitForText(16, 3, Welcome, 1s)) << terminal.Dump();
  LeaveProgram(terminal);
}

// Without colours: the field dark, the border lit, the worm's half lit and the cells its tail left
// dark again.
class MonochromeWorm : public ::testing::TestWithParam<const char*> {};

TEST_P(MonochromeWorm, RunsLitOnADarkFieldInsideALitBorder) {
  PlayDirectory play;
  PtyTerminal terminal(ZZ_BINARY, play.Path(), Launch{.Arguments = {"--quick"}, .Environment = {}, .Term = GetParam()});
  ASSERT_TRUE(terminal.WaitForText(16, 3, Welcome, StartTimeout)) << terminal.Dump();
  ASSERT_EQ(StartGame(terminal, {{"Mono"}, 50}), "") << terminal.Dump();
  terminal.Send(" ");
  // The worm starts at column 25 and runs right; its tail leaves the start within a second.
  ASSERT_TRUE(terminal.WaitUntil([&] {
    for (int column = 40; column <= 60; ++column)
      if (terminal.CellAt(column, 13).Text == "▄") return true;
    return false;
  }, 3s)) << terminal.Dump();
  terminal.Pump(200ms);

  auto lit = [](const Cell& cell) { return cell.Reverse || cell.Text != " "; };
  EXPECT_TRUE(lit(terminal.CellAt(1, 13))) << "the border\n" << terminal.Dump();
  EXPECT_TRUE(lit(terminal.CellAt(80, 20))) << "the border\n" << terminal.Dump();
  EXPECT_FALSE(lit(terminal.CellAt(10, 20))) << "the field\n" << terminal.Dump();
  EXPECT_FALSE(lit(terminal.CellAt(25, 13))) << "the worm's start, erased again\n" << terminal.Dump();
  int litInField = 0;
  for (int row = FieldTop; row <= FieldBottom; ++row)
    for (int column = FieldLeft; column <= FieldRight; ++column) litInField += lit(terminal.CellAt(column, row));
  EXPECT_LT(litInField, 40) << "only the worm is lit in the field\n" << terminal.Dump();
  AbandonToMainMenu(terminal);
  terminal.Send("v");
  EXPECT_EQ(terminal.WaitForExit(ExitTimeout), 0) << terminal.Dump();
}

INSTANTIATE_TEST_SUITE_P(Types, MonochromeWorm, ::testing::Values("vt220", "vt100"),
                         [](const auto& param) { return std::string(param.param) == "vt220" ? "Vt220" : "Vt100"; });

}  // namespace
}  // namespace zz::test
