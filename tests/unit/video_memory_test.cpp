// The rows video memory tells as stored to since a change count: a row it leaves out is a stale row on
// the player's screen, so every way the program writes to the screen is tried.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "hosts/display/dos_console_text.h"
#include "platform/keys.h"
#include "screen/text_screen.h"
#include "support/named_case.h"
#include "support/program_fixture.h"

namespace zz::test {
namespace {

// The rows whose bytes differ between two pictures of the screen.
ScreenRowSet RowsDiffering(const std::array<uint8_t, ScreenBytes>& before, const std::array<uint8_t, ScreenBytes>& after) {
  ScreenRowSet rows;
  for (int i = 0; i < ScreenBytes; ++i)
    if (before[static_cast<size_t>(i)] != after[static_cast<size_t>(i)]) rows.set(static_cast<size_t>(i / (ScreenColumns * 2)));
  return rows;
}

// A way of writing to the screen, and the rows it stores to.
struct WriteCase {
  std::string Name;
  std::function<void(Program&, Machine&)> Write;
  std::vector<int> Rows;  // counted from 1
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.Name; }

class VideoChangeTest : public ProgramTest, public ::testing::WithParamInterface<WriteCase> {
 protected:
  void SetUp() override {
    DetectVideoSegment(program);
    // A different character in every cell, so that a scroll or a clear changes each row it touches.
    for (int row = 1; row <= ScreenRows; ++row)
      for (int column = 1; column <= ScreenColumns; ++column)
        PutCell(program, column, row, row % 16, 1, static_cast<uint8_t>('0' + (column + row) % 64));
  }
};

TEST_P(VideoChangeTest, EveryRowWrittenIsToldAsChanged) {
  const VideoMemory& video = machine.ShownVideo();
  const auto before = video.Bytes();
  const uint64_t changes = video.ChangeCount();
  GetParam().Write(program, machine);
  ScreenRowSet expected;
  for (int row : GetParam().Rows) expected.set(static_cast<size_t>(row - 1));
  ASSERT_EQ(RowsDiffering(before, video.Bytes()), expected) << "the case changes the rows it names";
  EXPECT_EQ(video.RowsChangedSince(changes), expected);
  EXPECT_EQ(video.RowsChangedSince(video.ChangeCount()), ScreenRowSet()) << "nothing since the last store";
}

INSTANTIATE_TEST_SUITE_P(
    WaysToWrite, VideoChangeTest,
    ::testing::Values(
        WriteCase{"ConsoleWrite", [](Program& p, Machine&) { WriteAt(p.console, 3, 7, "Zick"); }, {7}},
        WriteCase{"ConsoleWriteWrapsAtTheWindowEdge",
                  [](Program& p, Machine&) {
                    p.console.Window(1, 1, 40, 10);
                    WriteAt(p.console, 38, 4, "abcdef");
                  },
                  {4, 5}},
        WriteCase{"ConsoleLineEndScrollsTheWindow",
                  [](Program& p, Machine&) {
                    p.console.Window(1, 5, 80, 8);
                    p.console.GotoXY(1, 4);
                    p.console.LineEnd();
                  },
                  {5, 6, 7, 8}},
        WriteCase{"ConsoleClearsItsWindow",
                  [](Program& p, Machine&) {
                    p.console.Window(10, 3, 30, 5);
                    p.console.ClearWindow();
                  },
                  {3, 4, 5}},
        WriteCase{"ConsoleLineInputEchoesAndRubsOut",
                  [](Program& p, Machine& m) {
                    p.console.Window(1, 1, 80, 25);
                    p.console.GotoXY(80, 11);
                    for (uint8_t key : {uint8_t{'a'}, uint8_t{'b'}, KeyCode::Backspace, KeyCode::Enter})
                      m.Keys().Push({key, 0});
                    p.console.ReadLine(10);
                  },
                  {11, 12}},
        WriteCase{"DirectStoreInTheLastCell", [](Program& p, Machine&) { PutCell(p, 80, 25, 14, 4, 'Z'); }, {25}},
        WriteCase{"BoxFrame", [](Program& p, Machine&) { DrawBox(p, 5, 9, 20, 11, 3); }, {9, 10, 11}},
        WriteCase{"ScreenReset", [](Program& p, Machine&) { ResetScreen(p, 0, 7); },
                  {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25}},
        WriteCase{"DialogScreenRestored",
                  [](Program& p, Machine&) {
                    p.ScreenBuffer = std::make_unique<ScreenCopy>();
                    SaveScreen(p);
                    (*p.ScreenBuffer)[VideoMemory::Offset(1, 2)] = 'x';
                    (*p.ScreenBuffer)[VideoMemory::Offset(40, 24) + 1] = 0x4F;
                    RestoreScreen(p);
                  },
                  {2, 24}},
        WriteCase{"DosTextScrollsAtTheBottom",
                  [](Program&, Machine& m) {
                    TextCursor cursor;
                    cursor.Column = 1;
                    cursor.Row = 25;
                    TypeAtCursor(m.ShownVideo(), cursor, "Runtime error\n");
                  },
                  {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25}}),
    CaseName<WriteCase>);

// A count from before the stores tells every row stored to since it, not only those of the last one;
// a count the memory never reached (another memory's) tells every row.
TEST(VideoMemory, RowsChangedSinceCountAllStoresAfterIt) {
  VideoMemory video;
  video.Store(1, 3, 'a', 0x07);
  const uint64_t afterFirst = video.ChangeCount();
  video.Store(80, 9, 'b', 0x07);
  video.StoreWord(VideoMemory::Offset(2, 17), 0x1E41);
  ScreenRowSet since = video.RowsChangedSince(afterFirst);
  EXPECT_EQ(since, ScreenRowSet().set(8).set(16));
  EXPECT_EQ(video.RowsChangedSince(0), ScreenRowSet().set(2).set(8).set(16));
  EXPECT_TRUE(video.RowsChangedSince(video.ChangeCount() + 1).all());
}

}  // namespace
}  // namespace zz::test
