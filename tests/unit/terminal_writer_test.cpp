// The terminal writer as a pure function: what the terminal shows and where its cursor and colours
// stand, the cells that change, and what the terminal can do, give the bytes of a picture.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "hosts/terminal/terminal_capabilities.h"
#include "hosts/terminal/terminal_writer.h"
#include "support/named_case.h"

namespace zz {
namespace {

using test::CaseName;

// A made-up terminal whose sequences read easily: every one ends in ';' but the one-byte moves.
TerminalCapabilities MadeUp() {
  TerminalCapabilities caps;
  caps.CursorAddress = "@%p1%d,%p2%d;";
  caps.ColumnAddress = "|%p1%d;";
  caps.RowAddress = "_%p1%d;";
  caps.Left = "\b";
  caps.Right = "\x1b[C";
  caps.Up = "^";
  caps.Down = "v";
  caps.LeftBy = "<%p1%d;";
  caps.RightBy = ">%p1%d;";
  caps.UpBy = "^%p1%d;";
  caps.DownBy = "v%p1%d;";
  caps.CarriageReturn = "\r";
  caps.Repeat = "%p1%c*%p2%d;";
  caps.Clear = "C;";
  caps.AttributesOff = "0;";
  caps.Bold = "B;";
  caps.Reverse = "R;";
  caps.Foreground = "F%p1%d;";
  caps.Background = "K%p1%d;";
  caps.BackColourErase = true;
  caps.MovesWithAttributes = true;
  caps.AutomaticMargins = true;
  caps.NewlineGlitch = true;
  caps.CursorHidden = "h;";
  caps.CursorNormal = "s;";
  return caps;
}

TerminalCapabilities Without(TerminalCapabilities caps, std::string TerminalCapabilities::*capability) {
  caps.*capability = "";
  return caps;
}

// am without xenl: the last cell scrolls the screen unless the glyph is inserted.
TerminalCapabilities Scrolling(std::string TerminalCapabilities::*insert = nullptr, std::string value = "") {
  TerminalCapabilities caps = MadeUp();
  caps.NewlineGlitch = false;
  if (insert == &TerminalCapabilities::InsertOn) {
    caps.InsertOn = "I;";
    caps.InsertOff = "i;";
  } else if (insert) {
    caps.*insert = value;
  }
  return caps;
}

TerminalCapabilities Real(const char* term) {
  std::optional<TerminalCapabilities> caps = ReadTerminfo(term);
  EXPECT_TRUE(caps.has_value()) << term << " is not in the terminfo database";
  return caps.value_or(TerminalCapabilities{});
}

constexpr TerminalLook WhiteOnBlue{7, 4, false, false};
constexpr TerminalLook GreenOnBlue{2, 4, false, false};
constexpr TerminalLook BoldWhiteOnBlue{7, 4, true, false};
constexpr TerminalLook YellowOnMagenta{227, 127, false, false};  // xterm-256color: a worm on the field
constexpr TerminalLook CyanOnMagenta{87, 127, false, false};     // the second worm

struct Change {
  int Column;
  int Row;
  char32_t Glyph;
  TerminalLook Look = WhiteOnBlue;
};

TerminalCell CellOf(char32_t glyph, TerminalLook look) {
  return glyph == U' ' ? BlankIn(look) : TerminalCell{glyph, look, false};
}

struct WriterCase {
  const char* Name;
  TerminalCapabilities Caps;
  // What the terminal shows, white on blue (ASCII, a row each); none: nothing is known (a fresh
  // terminal, or one resumed after a stop), and the picture puts every cell of `Picture`.
  std::vector<std::string> Shown;
  TerminalState State;
  std::vector<Change> Changes;
  std::string Bytes;
  std::vector<std::string> Picture = {};
  std::vector<Change> Before = {};  // on a real terminal: what its field of blanks shows besides
};

void PrintTo(const WriterCase& c, std::ostream* os) { *os << c.Name; }

void PutRows(TerminalWriter& writer, const std::vector<std::string>& rows) {
  for (int row = 0; row < static_cast<int>(rows.size()); ++row)
    for (int column = 0; column < static_cast<int>(rows[static_cast<size_t>(row)].size()); ++column)
      writer.Put(column, row, CellOf(static_cast<char32_t>(rows[static_cast<size_t>(row)][static_cast<size_t>(column)]),
                                     WhiteOnBlue));
}

const std::vector<std::string> Blank3 = {"          ", "          ", "          "};

std::string Escaped(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c == '\x1b') out += "\\e";
    else if (c == '\b') out += "\\b";
    else if (c == '\r') out += "\\r";
    else if (c < 0x20) out += "\\x" + std::to_string(c);
    else out += static_cast<char>(c);
  }
  return out;
}

const WriterCase WriterCases[] = {
    // The colours stay from one picture to the next: only what changes is sent.
    {"ColourKeptAcrossPictures", MadeUp(), Blank3, {WhiteOnBlue, {{3, 1}}}, {{3, 1, U'x'}}, "x"},
    {"ColourSentWhereTheNextCellNeedsAnother", MadeUp(), Blank3, {WhiteOnBlue, {{3, 1}}},
     {{3, 1, U'x'}, {4, 1, U'y', GreenOnBlue}}, "xF2;y"},
    {"ABlankKeepsTheForegroundThereIs", MadeUp(), Blank3, {GreenOnBlue, {{3, 1}}}, {{3, 1, U'a'}, {4, 1, U' '}},
     "F7;a"},
    {"BoldEndsOnlyWithAllAttributes", MadeUp(), Blank3, {BoldWhiteOnBlue, {{3, 1}}}, {{3, 1, U'x'}}, "0;F7;K4;x"},
    {"AttributesEndBeforeAMoveWhereTheTerminalSmearsThem",
     [] {
       TerminalCapabilities caps = MadeUp();
       caps.MovesWithAttributes = false;
       return caps;
     }(),
     Blank3, {BoldWhiteOnBlue, {{3, 1}}}, {{5, 1, U'x', BoldWhiteOnBlue}}, "0;>2;B;F7;K4;x"},
    {"AnUnknownPenIsResetFirst", MadeUp(), Blank3, {std::nullopt, {{3, 1}}}, {{3, 1, U'x'}}, "0;F7;K4;x"},
    // The cheapest way to the next cell.
    {"BackspaceForOneCellBack", MadeUp(), Blank3, {WhiteOnBlue, {{5, 1}}}, {{4, 1, U'x'}}, "\bx"},
    {"ColumnAddressWhereItIsShorter", MadeUp(), Blank3, {WhiteOnBlue, {{19, 2}}}, {{5, 2, U'x'}}, "|5;x",
     {}},
    {"CarriageReturnToTheFirstColumn", MadeUp(), Blank3, {WhiteOnBlue, {{7, 1}}}, {{0, 1, U'x'}}, "\rx"},
    {"TheGlyphsBetweenWrittenAgain", MadeUp(), {"          ", "   ab     ", "          "}, {WhiteOnBlue, {{3, 1}}},
     {{5, 1, U'x'}}, "abx"},
    {"NoGlyphsWrittenAgainInAnotherLook", MadeUp(), {"          ", "   ab     ", "          "},
     {GreenOnBlue, {{3, 1}}}, {{5, 1, U'x', GreenOnBlue}}, ">2;x"},
    {"UpByItsOneByteMove", MadeUp(), Blank3, {WhiteOnBlue, {{5, 2}}}, {{5, 0, U'x'}}, "^^x"},
    {"DownAndAlong", MadeUp(), Blank3, {WhiteOnBlue, {{2, 0}}}, {{4, 2, U'x'}}, "vv  x"},
    {"AnUnknownCursorIsPlacedAbsolutely", MadeUp(), Blank3, {WhiteOnBlue, std::nullopt}, {{5, 1, U'x'}}, "@1,5;x"},
    {"AfterTheLastColumnTheCursorIsUnknown", MadeUp(), Blank3, {WhiteOnBlue, {{9, 0}}},
     {{9, 0, U'x'}, {2, 1, U'y'}}, "x@1,2;y"},
    {"ChangesBeginWhereTheCursorStands", MadeUp(), Blank3, {WhiteOnBlue, {{6, 1}}}, {{1, 1, U'a'}, {6, 1, U'b'}},
     "b\r a"},
    // A repeat where the terminal has one and it is shorter.
    {"ARunAsARepeat", MadeUp(), Blank3, {WhiteOnBlue, {{1, 1}}},
     {{1, 1, U'x'}, {2, 1, U'x'}, {3, 1, U'x'}, {4, 1, U'x'}, {5, 1, U'x'}, {6, 1, U'x'}}, "x*6;"},
    {"TwoCellsAsTheyAre", MadeUp(), Blank3, {WhiteOnBlue, {{1, 1}}}, {{1, 1, U'x'}, {2, 1, U'x'}}, "xx"},
    {"ARepeatOverACellThatShowsItAlready", MadeUp(), {"          ", "    x     ", "          "},
     {WhiteOnBlue, {{1, 1}}},
     {{1, 1, U'x'}, {2, 1, U'x'}, {3, 1, U'x'}, {5, 1, U'x'}, {6, 1, U'x'}, {7, 1, U'x'}}, "x*7;"},
    {"NoRepeatWithoutTheCapability", Without(MadeUp(), &TerminalCapabilities::Repeat), Blank3,
     {WhiteOnBlue, {{1, 1}}}, {{1, 1, U'x'}, {2, 1, U'x'}, {3, 1, U'x'}, {4, 1, U'x'}, {5, 1, U'x'}}, "xxxxx"},
    {"NoRepeatOfAGlyphOutsideAscii", MadeUp(), Blank3, {WhiteOnBlue, {{1, 1}}},
     {{1, 1, U'▄'}, {2, 1, U'▄'}, {3, 1, U'▄'}, {4, 1, U'▄'}, {5, 1, U'▄'}}, "▄▄▄▄▄"},
    // A half block bleeds a pixel into the glyphs printed in one run with it (DejaVu in xterm), and
    // only the same half block hides it: the run ends on both sides of it.
    {"AHalfBlockNotPrintedInARunWithOtherGlyphs", MadeUp(), Blank3, {WhiteOnBlue, {{1, 1}}},
     {{1, 1, U'x'}, {2, 1, U'▀'}, {3, 1, U'▀'}, {4, 1, U'▄'}, {5, 1, U'x'}}, "x|2;▀▀|4;▄|5;x"},
    // The bottom right cell: written where the terminal holds the cursor there (xenl), inserted where
    // it would scroll, left where it can do neither.
    {"BottomRightWrittenWithTheNewlineGlitch", MadeUp(), Blank3, {WhiteOnBlue, {{9, 2}}}, {{9, 2, U'x'}}, "x"},
    {"BottomRightWrittenWithoutAutomaticMargins",
     [] {
       TerminalCapabilities caps = Scrolling();
       caps.AutomaticMargins = false;
       return caps;
     }(),
     Blank3, {WhiteOnBlue, {{9, 2}}}, {{9, 2, U'x'}}, "x"},
    {"BottomRightInsertedInInsertMode", Scrolling(&TerminalCapabilities::InsertOn),
     {"          ", "          ", "        a "}, {WhiteOnBlue, {{9, 2}}}, {{9, 2, U'x'}}, "\bx\bI;ai;"},
    {"BottomRightInsertedByInsertCharacter", Scrolling(&TerminalCapabilities::InsertChar, "+;"),
     {"          ", "          ", "        a "}, {WhiteOnBlue, {{9, 2}}}, {{9, 2, U'x'}}, "\bx\b+;a"},
    {"BottomRightInsertedByInsertCharacters", Scrolling(&TerminalCapabilities::InsertChars, "+%p1%d;"),
     {"          ", "          ", "        a "}, {WhiteOnBlue, {{9, 2}}}, {{9, 2, U'x'}}, "\bx\b+1;a"},
    {"BottomRightLeftWhereTheTerminalCannotInsert", Scrolling(), Blank3, {WhiteOnBlue, {{8, 2}}},
     {{9, 2, U'x'}}, ""},
    {"ARowEndsBeforeTheBottomRightOnAScrollingTerminal", Scrolling(), Blank3, {WhiteOnBlue, {{4, 2}}},
     {{4, 2, U'x'}, {5, 2, U'x'}, {6, 2, U'x'}, {7, 2, U'x'}, {8, 2, U'x'}, {9, 2, U'x'}}, "x*5;"},
    // A fresh or resumed terminal: cleared to blanks in the colours set (bce), then what differs.
    {"AResumedTerminalDrawsEverythingAfterAClear", MadeUp(), {}, {}, {}, "h;0;K4;C;F7;ab@2,9;c",
     {"ab        ", "          ", "         c"}},
    {"WithoutBackColourEraseTheBlanksAreWritten",
     [] {
       TerminalCapabilities caps = MadeUp();
       caps.BackColourErase = false;
       return caps;
     }(),
     {}, {}, {}, "h;0;K4;C;F7;a  ", {"a  "}},
    {"WithoutAClearEveryCellIsWritten", Without(MadeUp(), &TerminalCapabilities::Clear), {}, {}, {},
     "h;@0,0;0;K4; *6;", {"      "}},
    // Real entries.
    // The worm's head is written where the last one left the cursor, its tail erased without a colour.
    {"XtermAHorizontalWormStep", Real("xterm-256color"), {}, {YellowOnMagenta, {{30, 12}}},
     {{30, 12, U'▄', YellowOnMagenta}, {20, 12, U' ', YellowOnMagenta}}, "▄\x1b[11D ", {},
     {{20, 12, U'▄', YellowOnMagenta}, {29, 12, U'▄', YellowOnMagenta}}},
    // To the left: the head two cells back from where the last one left the cursor, then the tail.
    {"XtermALeftwardWormStep", Real("xterm-256color"), {}, {YellowOnMagenta, {{22, 12}}},
     {{20, 12, U'▄', YellowOnMagenta}, {30, 12, U' ', YellowOnMagenta}}, "\b\b▄\x1b[9C ", {},
     {{21, 12, U'▄', YellowOnMagenta}, {30, 12, U'▄', YellowOnMagenta}}},
    // Two worms facing each other: the one in the pen's colour first, so one colour change a tick.
    {"XtermATwoPlayerTick", Real("xterm-256color"), {}, {CyanOnMagenta, {{51, 12}}},
     {{20, 12, U'▄', YellowOnMagenta}, {10, 12, U' ', YellowOnMagenta}, {39, 12, U'▄', CyanOnMagenta},
      {49, 12, U' ', CyanOnMagenta}},
     "\b\b \x1b[11D▄\x1b[30D \x1b[9C\x1b[38;5;227m▄", {},
     {{10, 12, U'▄', YellowOnMagenta}, {19, 12, U'▄', YellowOnMagenta}, {40, 12, U'▄', CyanOnMagenta},
      {49, 12, U'▄', CyanOnMagenta}}},
    // Up: the head's cell turns whole (a blank in the worm's colour), the tail's cell is erased.
    {"XtermAVerticalWormStep", Real("xterm-256color"), {}, {YellowOnMagenta, {{31, 12}}},
     {{30, 12, U' ', TerminalLook{-1, 227, false, false}}, {30, 20, U' ', YellowOnMagenta}},
     "\x1b[8B\b \x1b[8A\b\x1b[48;5;227m ", {}, {{30, 12, U'▄', YellowOnMagenta}, {30, 20, U'▀', YellowOnMagenta}}},
    // vt100 cannot hide its cursor: after the picture it is parked in the bottom-right corner.
    {"Vt100MovesAbsolutelyWithoutPadding", Real("vt100"), {}, {}, {{30, 12, U'x', TerminalLook{}}},
     "\x1b[13;31H\x1b[m\x0fx\x1b[25;80H"},
    {"LinuxEightColours", Real("linux"), {}, {}, {{5, 0, U'x', TerminalLook{3, 5, true, false}}},
     "\x1b[1;6H\x1b[m\x0f\x1b[1m\x1b[33m\x1b[45mx"},
};

class TerminalWriterBytes : public ::testing::TestWithParam<WriterCase> {};

TEST_P(TerminalWriterBytes, OfAPicture) {
  const WriterCase& c = GetParam();
  TerminalWriter writer(c.Caps);
  bool real = !c.Caps.AttributesOff.empty() && c.Caps.AttributesOff != "0;";
  writer.Resize(real ? 80 : 10, real ? 25 : (c.Picture.empty() ? 3 : static_cast<int>(c.Picture.size())));
  std::string ignored;
  if (real) {
    for (int row = 0; row < 25; ++row)
      for (int column = 0; column < 80; ++column) writer.Put(column, row, BlankIn(YellowOnMagenta));
    for (const Change& cell : c.Before) writer.Put(cell.Column, cell.Row, CellOf(cell.Glyph, cell.Look));
    writer.Finish(ignored);
    writer.Assume(c.State);
  } else if (!c.Shown.empty()) {
    PutRows(writer, c.Shown);
    writer.Finish(ignored);
    writer.Assume(c.State);
  } else {
    writer.Resize(static_cast<int>(c.Picture[0].size()), static_cast<int>(c.Picture.size()));
    writer.SetBlank(WhiteOnBlue);
    PutRows(writer, c.Picture);
  }
  for (const Change& change : c.Changes) writer.Put(change.Column, change.Row, CellOf(change.Glyph, change.Look));
  std::string bytes;
  writer.Finish(bytes);
  EXPECT_EQ(Escaped(bytes), Escaped(c.Bytes));
}

INSTANTIATE_TEST_SUITE_P(Table, TerminalWriterBytes, ::testing::ValuesIn(WriterCases), CaseName<WriterCase>);

// After a stop the terminal's state is not known: the same picture is drawn again in full, and the
// next one sends only its change.
TEST(TerminalWriter, DrawsEverythingAgainAfterForgettingAndThenOnlyWhatChanges) {
  TerminalWriter writer(MadeUp());
  writer.Resize(4, 2);
  writer.SetBlank(WhiteOnBlue);
  const std::vector<std::string> picture = {"ab  ", "  cd"};
  std::string first, again, next;
  PutRows(writer, picture);
  writer.Finish(first);
  writer.Forget();
  PutRows(writer, picture);
  writer.Finish(again);
  EXPECT_EQ(Escaped(again), Escaped(first));
  PutRows(writer, {"ab  ", "  ce"});
  writer.Finish(next);
  EXPECT_EQ(Escaped(next), Escaped("@1,3;e")) << "the last column leaves the cursor unknown";
  EXPECT_EQ(writer.ShownAt(3, 1), CellOf(U'e', WhiteOnBlue));
  EXPECT_FALSE(writer.State().Cursor.has_value()) << "the last column was written";
}

// The cursor shown at its place once the picture is written, hidden before the next one draws.
TEST(TerminalWriter, ShowsTheCursorAtItsPlaceAndHidesItAgain) {
  TerminalWriter writer(MadeUp());
  writer.Resize(10, 3);
  std::string first, shown, hidden;
  PutRows(writer, Blank3);
  writer.Finish(first);
  writer.Assume({WhiteOnBlue, TerminalPoint{3, 1}});
  writer.Put(3, 1, CellOf(U'x', WhiteOnBlue));
  writer.PlaceCursor(true, 2, 2);
  writer.Finish(shown);
  EXPECT_EQ(Escaped(shown), Escaped("xv\b\bs;"));
  writer.Put(2, 2, CellOf(U'y', WhiteOnBlue));
  writer.PlaceCursor(false);
  writer.Finish(hidden);
  EXPECT_EQ(Escaped(hidden), Escaped("h;y"));
}

// A terminal that cannot hide its cursor (vt100) has it wait in the bottom-right corner after
// every picture without a cursor, not wherever the last change left it (the ticker, a worm's head).
TEST(TerminalWriter, ACursorThatCannotBeHiddenWaitsInTheCorner) {
  TerminalWriter writer(Without(MadeUp(), &TerminalCapabilities::CursorHidden));
  writer.Resize(10, 3);
  std::string first, second, shown;
  PutRows(writer, Blank3);
  writer.PlaceCursor(false);
  writer.Finish(first);
  EXPECT_EQ(writer.State().Cursor, (TerminalPoint{9, 2})) << Escaped(first);
  writer.Put(3, 1, CellOf(U'x', WhiteOnBlue));
  writer.PlaceCursor(false);
  writer.Finish(second);
  EXPECT_EQ(Escaped(second), Escaped("^<6;F7;xv>5;"));
  writer.PlaceCursor(true, 2, 2);
  writer.Finish(shown);
  EXPECT_EQ(writer.State().Cursor, (TerminalPoint{2, 2})) << "a cursor the game shows stands where it is";
}

}  // namespace
}  // namespace zz
