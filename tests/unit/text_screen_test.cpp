// Cells, boxes, screen reset, cursor shape, video segment and the dialogs' screen copy.
#include <gtest/gtest.h>

#include "support/program_fixture.h"

namespace zz::test {
namespace {

class TextScreenTest : public ProgramTest {
 protected:
  void SetUp() override { DetectVideoSegment(program); }
};

TEST_F(TextScreenTest, PutCellStoresCharacterAndAttributeInOneWord) {
  struct Case {
    int Foreground, Background;
    uint8_t Character, Attribute;
  };
  // The attribute is background times 16 plus foreground in one byte: 14 on 1 gives 16 + 14 =
  // 0x1E, and 7 on 9 gives 144 + 7 = 0x97.
  const Case cases[] = {
      {14, 1, 65, 0x1E},
      {7, 9, 'x', 0x97},   // a bright background sets the blink bit
      {59, 0, 196, 0x3B},  // with background 0 a large foreground is a whole attribute byte
      {15, 15, 219, 0xFF},
  };
  for (const Case& c : cases) {
    PutCell(program, 1, 1, c.Foreground, c.Background, c.Character);
    EXPECT_EQ(host.CharAt(1, 1), c.Character);
    EXPECT_EQ(host.AttrAt(1, 1), c.Attribute) << c.Foreground << " on " << c.Background;
  }
}

TEST_F(TextScreenTest, PutCellInTheLastCellDoesNotScrollOrMoveTheConsole) {
  program.console.GotoXY(5, 5);
  program.console.TextColor(3);
  // A console write in column 80 of row 25 would scroll the screen and leave 'Z' in row 24; the
  // direct store must not, and must leave the console's own position and colour alone.
  PutCell(program, 80, 25, 14, 1, 'Z');
  EXPECT_EQ(host.CharAt(80, 25), 'Z');
  EXPECT_EQ(host.CharAt(80, 24), ' ');
  EXPECT_EQ(program.console.WhereX(), 5);
  EXPECT_EQ(program.console.Attribute(), 0x03);
}

// The screen rows from `top` to `bottom` between the given columns, as text.
std::vector<std::string> Rows(const HeadlessHost& host, int left, int top, int right, int bottom) {
  std::vector<std::string> rows;
  // Both end columns count, hence the + 1: columns 1 to 7 give seven characters a row.
  for (int row = top; row <= bottom; ++row) rows.push_back(host.TextAt(left, row, right - left + 1));
  return rows;
}

TEST_F(TextScreenTest, DrawBoxFramesAndLeavesTheInside) {
  // The 'i' goes in before the box, so its character and its 0x07 afterwards show that the frame
  // is drawn without filling the inside.
  PutCell(program, 4, 3, 7, 0, 'i');
  DrawBox(program, 2, 2, 6, 5, 15);
  EXPECT_EQ(Rows(host, 1, 1, 7, 6),
            (std::vector<std::string>{"       ", " ┌───┐ ", " │ i │ ", " │   │ ", " └───┘ ", "       "}));
  EXPECT_EQ(host.AttrAt(2, 2), 0x0F);
  EXPECT_EQ(host.AttrAt(6, 4), 0x0F);
  EXPECT_EQ(host.AttrAt(4, 3), 0x07);
}

TEST_F(TextScreenTest, DegenerateBoxes) {
  DrawBox(program, 10, 10, 10, 10, 15);  // all four corners on one cell: the bottom right one wins
  EXPECT_EQ(host.TextAt(10, 10, 1), "┘");
  DrawBox(program, 20, 10, 24, 11, 15);  // two rows high: no vertical lines
  EXPECT_EQ(Rows(host, 20, 10, 24, 11), (std::vector<std::string>{"┌───┐", "└───┘"}));
}

TEST_F(TextScreenTest, WholeScreenBoxInWhite) {
  DrawBox(program, 1, 1, 80, 25, 15);
  EXPECT_EQ(host.TextAt(1, 1, 3), "┌──");
  EXPECT_EQ(host.TextAt(78, 25, 3), "──┘");
  EXPECT_EQ(host.TextAt(1, 13, 1), "│");
  EXPECT_EQ(host.TextAt(80, 13, 1), "│");
  EXPECT_EQ(host.AttrAt(80, 25), 0x0F);
}

TEST_F(TextScreenTest, ResetScreenKeepsOnlyTheLowThreeBitsOfTheBackground) {
  // A small window, a moved position and a hidden cursor give the reset something to undo for each
  // of the checks below.
  program.console.Window(5, 5, 10, 10);
  program.console.GotoXY(3, 3);
  SetCursorVisible(program, false);
  // Background 9 is cut to 9 & 7 = 1, so every cell gets 16 + 15 = 0x1F; the whole 9 would give
  // 0x9F.
  ResetScreen(program, 9, 15);
  for (int row : {1, 13, 25})
    for (int column : {1, 40, 80}) {
      EXPECT_EQ(host.CharAt(column, row), ' ');
      EXPECT_EQ(host.AttrAt(column, row), 0x1F);
    }
  EXPECT_EQ(machine.Cursor().Column, 1);
  EXPECT_EQ(machine.Cursor().Row, 1);
  EXPECT_TRUE(machine.Cursor().Visible());
  program.console.Write("x");
  EXPECT_EQ(host.CharAt(1, 1), 'x');  // the window is the whole screen again
}

TEST(CursorShapeTest, ShapeFollowsVisibilityAndSegment) {
  struct Case {
    DisplayAdapter Adapter;
    bool Visible;
    uint8_t Start, End;
    uint16_t Segment;
  };
  const Case cases[] = {
      {DisplayAdapter::Vga, false, 0x20, 7, ColourSegment}, {DisplayAdapter::Vga, true, 6, 7, ColourSegment},
      {DisplayAdapter::Ega, true, 6, 7, ColourSegment},     {DisplayAdapter::Hercules, true, 12, 13, MonoSegment},
      {DisplayAdapter::None, true, 12, 13, MonoSegment},    {DisplayAdapter::Ibm3270, false, 0x20, 7, MonoSegment},
  };
  for (const Case& c : cases) {
    ProgramRig<> rig({}, c.Adapter);
    Program& program = rig.program;
    Machine& machine = rig.machine;
    DetectVideoSegment(program);
    EXPECT_EQ(program.VideoSegment, c.Segment);
    SetCursorVisible(program, c.Visible);
    EXPECT_EQ(machine.Cursor().StartLine, c.Start);
    EXPECT_EQ(machine.Cursor().EndLine, c.End);
  }
}

TEST_F(TextScreenTest, SaveAndRestoreBringBackEveryCellButNotTheConsoleState) {
  // Characters and colours vary from cell to cell, so that cells restored to the wrong place show
  // up. The cast keeps the low byte: column 80 in row 25 gives 2000, stored as 208.
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column)
      PutCell(program, column, row, (column + row) % 16, row % 8, static_cast<uint8_t>(column * row));
  const auto before = machine.ShownVideo().Bytes();
  program.ScreenBuffer = std::make_unique<ScreenCopy>();
  SaveScreen(program);
  DrawBox(program, 1, 1, 80, 25, 3);
  // Position and colour change after the save; if they were part of the copy, the restore would
  // bring the old ones back.
  program.console.GotoXY(7, 8);
  program.console.TextColor(4);
  RestoreScreen(program);
  EXPECT_EQ(machine.ShownVideo().Bytes(), before);
  EXPECT_EQ(program.console.WhereX(), 7);
  EXPECT_EQ(program.console.Attribute() & 0x0F, 4);
}

}  // namespace
}  // namespace zz::test
