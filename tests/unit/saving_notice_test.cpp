// The box a copy shows while another copy saves a table it waits for: its first moment, its words,
// Esc, and the screen it leaves behind.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <utility>

#include "platform/keys.h"
#include "platform/colours.h"
#include "screen/text_screen.h"
#include "storage/saving_notice.h"
#include "support/program_fixture.h"

namespace zz::test {
namespace {

using std::chrono::nanoseconds;

class SavingNoticeTest : public ProgramTest {
 protected:
  std::array<uint8_t, ScreenBytes> Screen() { return machine.ShownVideo().Bytes(); }
};

TEST_F(SavingNoticeTest, NothingShowsBeforeTheFirstSecondAndTheBoxFromItOn) {
  const auto before = Screen();
  SavingNotice notice(program, GiveUpEntry);
  EXPECT_TRUE(notice.KeepWaiting(NoticeAfter - nanoseconds(1)));
  EXPECT_FALSE(notice.Shown());
  EXPECT_EQ(Screen(), before);
  EXPECT_TRUE(notice.KeepWaiting(NoticeAfter));
  EXPECT_TRUE(notice.Shown());
  EXPECT_TRUE(host.ScreenContains("Ein anderes ZickZack speichert gerade die Bestenliste.")) << host.Dump();
  EXPECT_TRUE(host.ScreenContains("ESC: Eintrag nicht speichern")) << host.Dump();
}

// Each line stands centred on column 41, an odd one left over to the right: a line of even length
// begins one column further left than one of the next odd length.
TEST_F(SavingNoticeTest, ItsLinesStandCentredInTheBox) {
  SavingNotice notice(program, GiveUpEntry);
  ASSERT_TRUE(notice.KeepWaiting(NoticeAfter));
  EXPECT_EQ(host.TextAt(14, 11, 54), "Ein anderes ZickZack speichert gerade die Bestenliste.") << host.Dump();
  EXPECT_EQ(host.TextAt(22, 12, 37), "Bitte warten Sie einen Augenblick ...") << host.Dump();
  EXPECT_EQ(host.TextAt(27, 13, 28), "ESC: Eintrag nicht speichern") << host.Dump();
}

// The cell at `column`, `row` (counted from 1): its character and its attribute.
std::pair<int, int> CellAt(const std::array<uint8_t, ScreenBytes>& screen, int column, int row) {
  const size_t at = static_cast<size_t>(((row - 1) * 80 + column - 1) * 2);
  return {screen[at], screen[at + 1]};
}

// The box from column 10, row 10 to column 70, row 14: its frame light cyan on cyan, its inside cyan,
// each edge in its place and the screen around it untouched.
TEST_F(SavingNoticeTest, TheBoxStandsInItsPlaceInItsColours) {
  for (int row = 9; row <= 15; ++row)
    for (int column = 1; column <= 80; ++column) PutCell(program, column, row, Colour::Yellow, Colour::Blue, 'z');
  SavingNotice notice(program, GiveUpEntry);
  ASSERT_TRUE(notice.KeepWaiting(NoticeAfter));
  struct Cell {
    int Column, Row;
    std::pair<int, int> Shows;
  };
  const std::pair<int, int> around = {'z', 0x1E};
  const Cell cells[] = {
      {10, 10, {218, 0x3B}}, {70, 10, {191, 0x3B}}, {10, 14, {192, 0x3B}}, {70, 14, {217, 0x3B}},
      {40, 10, {196, 0x3B}}, {40, 14, {196, 0x3B}}, {10, 12, {179, 0x3B}}, {70, 12, {179, 0x3B}},
      {11, 11, {' ', 0x37}}, {69, 13, {' ', 0x37}}, {12, 12, {' ', 0x37}},
      {9, 10, around},       {71, 14, around},      {40, 9, around},       {40, 15, around},
      {14, 11, {'E', 0x3E}}, {27, 13, {'E', 0x3F}},
  };
  const auto screen = Screen();
  for (const Cell& c : cells) EXPECT_EQ(CellAt(screen, c.Column, c.Row), c.Shows) << c.Column << "," << c.Row;
  // The window the program writes in is the whole screen again, to its last cell.
  PutCell(program, 80, 25, Colour::Yellow, Colour::Blue, 'z');
  program.console.ClearWindow();
  EXPECT_EQ(CellAt(Screen(), 80, 25).first, ' ');
}

// Most waits end before the box would show: then the screen and the colour stay as they were.
TEST_F(SavingNoticeTest, ANoticeNeverShownLeavesTheScreenAsItWas) {
  for (int i = 1; i <= 80; ++i) PutCell(program, i, 12, Colour::Yellow, Colour::Blue, 'z');
  program.console.SetAttribute(0x4F);
  const auto before = Screen();
  {
    SavingNotice notice(program, GiveUpEntry);
    EXPECT_TRUE(notice.KeepWaiting(NoticeAfter - nanoseconds(1)));
  }
  EXPECT_EQ(Screen(), before);
  EXPECT_EQ(program.console.Attribute(), 0x4F);
}

// A live host takes a program that polls keys and never asks the clock to be waiting for a key, and
// sleeps until one comes: the lock would then be polled again only after a key. Each wait that polls
// the keys asks the clock too.
TEST_F(SavingNoticeTest, EachWaitWithTheBoxAsksTheClock) {
  SavingNotice notice(program, GiveUpEntry);
  for (int wait = 0; wait < 3; ++wait) {
    const int64_t before = machine.ClockQueries();
    EXPECT_TRUE(notice.KeepWaiting(NoticeAfter + std::chrono::seconds(wait)));
    EXPECT_GT(machine.ClockQueries(), before) << wait;
  }
}

// Keys typed before the box shows stay for the screen that reads them next; once it shows, other
// keys are passed over and Esc gives the wait up.
TEST_F(SavingNoticeTest, EscGivesUpOnceTheBoxShowsAndTheScreenComesBackAsItWas) {
  for (int i = 1; i <= 80; ++i) PutCell(program, i, 12, Colour::Yellow, Colour::Blue, 'z');
  const auto before = Screen();
  const uint8_t attribute = program.console.Attribute();
  {
    SavingNotice notice(program, GiveUpWaiting);
    machine.Keys().Push({KeyCode::Escape, Scan::Escape});
    EXPECT_TRUE(notice.KeepWaiting(NoticeAfter - nanoseconds(1)));
    EXPECT_TRUE(program.console.KeyPressed()) << "a key typed before the box is left for later";
    program.console.ReadKey();
    machine.Keys().Push({'x', 45});
    EXPECT_TRUE(notice.KeepWaiting(NoticeAfter));
    EXPECT_TRUE(host.ScreenContains("ESC: nicht länger warten")) << host.Dump();
    EXPECT_TRUE(notice.KeepWaiting(NoticeAfter + std::chrono::hours(24))) << "it never gives up by itself";
    machine.Keys().Push({KeyCode::Escape, Scan::Escape});
    EXPECT_FALSE(notice.KeepWaiting(NoticeAfter + std::chrono::hours(24)));
  }
  EXPECT_EQ(Screen(), before);
  EXPECT_EQ(program.console.Attribute(), attribute);
}

}  // namespace
}  // namespace zz::test
