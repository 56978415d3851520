// The layout format, the rules a level must keep, the shipped layouts and the level files built from them.
#include "level_layout.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace zz {
namespace {

namespace fs = std::filesystem;

// X and Y are screen positions, not indexes into the grid: columns run from 2 to 79 and rows from
// 3 to 24. The glyph is '#' for a whole cell, '^' for its upper half, '_' for its lower half.
struct Mark {
  int X, Y;
  char Glyph;
};

// A layout text: the 22 grid rows on lines 1 to 22 with `marks` set, then `extraLines` from line 23.
std::string LayoutText(const std::vector<Mark>& marks, const std::vector<std::string>& extraLines = {}) {
  // Starts with a field of free points, 22 rows of 78 dots, so a test names only the cells that
  // matter to it.
  std::vector<std::string> rows(FieldRows, std::string(FieldColumns, '.'));
  for (const Mark& mark : marks) {
    // Turns screen positions into indexes: column 40, row 5 becomes rows[2][38]. A mark has to lie
    // inside the field, because nothing checks the index; records outside it are given as extra
    // lines instead.
    rows[static_cast<size_t>(mark.Y - FieldTop)][static_cast<size_t>(mark.X - FieldLeft)] = mark.Glyph;
  }
  std::string text;
  for (const std::string& row : rows) text += row + "\n";
  for (const std::string& line : extraLines) text += line + "\n";
  return text;
}

constexpr int GridLine(int row) { return row - FieldTop + 1; }
constexpr int ExtraLine = FieldRows + 1;

// Worm 1 heads right from (10, 10), worm 2 left from (60, 20): well clear of each other and the border.
constexpr LevelStartPoints OpenStarts{10, 10, 60, 20, Right, Left};

// Turns the problems into text for failure messages, one "line: reason" on each line.
std::string ProblemText(const std::vector<LayoutProblem>& problems) {
  std::string text;
  for (const LayoutProblem& problem : problems) text += std::to_string(problem.Line) + ": " + problem.Reason + "\n";
  return text;
}

// ---- Parsing ----

TEST(LayoutParse, GridAndRecordLinesGiveRecordsInFileOrder) {
  const std::string text = "; comment\n\nrecord 1 1 whole\n" +
                           LayoutText({{79, 3, '^'}, {2, 3, '_'}, {40, 24, '#'}}, {"record\t-5  300 lower"});
  LevelLayout layout;
  ASSERT_EQ(ParseLayout(text, layout).size(), 0u);
  struct Expected {
    int X, Y, Half, Line;
  };
  // Records follow the text from top to bottom and left to right, not the order of the marks:
  // column 2 comes before column 79 in the same row. Column -5 and row 300 are accepted here,
  // because the parser only reads numbers; whether they suit a level is for CheckLayout to say.
  const std::vector<Expected> expected = {{1, 1, WholeCell, 3},
                                          {2, 3, LowerHalf, 4},
                                          {79, 3, UpperHalf, 4},
                                          {40, 24, WholeCell, 25},
                                          {-5, 300, LowerHalf, 26}};
  ASSERT_EQ(layout.Records.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(layout.Records[i].Cell.X, expected[i].X);
    EXPECT_EQ(layout.Records[i].Cell.Y, expected[i].Y);
    EXPECT_EQ(layout.Records[i].Cell.Half, expected[i].Half);
    EXPECT_EQ(layout.Records[i].Line, expected[i].Line);
  }
  EXPECT_EQ(layout.GridLines.front(), 4);
  EXPECT_EQ(layout.GridLines.back(), 25);
}

TEST(LayoutParse, CarriageReturnsAreIgnored) {
  std::string text = LayoutText({{5, 5, '#'}});
  std::string crlf;
  // Puts a carriage return before each line feed. If the parser kept it, every row would be 79
  // characters long and refused.
  for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  LevelLayout layout;
  EXPECT_EQ(ParseLayout(crlf, layout).size(), 0u);
  EXPECT_EQ(layout.Records.size(), 1u);
}

struct ParseCase {
  const char* Name;
  std::string Text;
  // The line the first problem must name; 0 stands for a problem of the layout as a whole, such as
  // missing rows.
  int Line;
  // A part of the expected message, so a case fixes the words that matter and leaves the rest of
  // the text open.
  const char* Reason;
};

// GoogleTest calls this to print a parameter, so a failing case shows up by its name.
void PrintTo(const ParseCase& c, std::ostream* out) { *out << c.Name; }

class LayoutParseRefuses : public ::testing::TestWithParam<ParseCase> {};

TEST_P(LayoutParseRefuses, NamesLineAndReason) {
  LevelLayout layout;
  std::vector<LayoutProblem> problems = ParseLayout(GetParam().Text, layout);
  ASSERT_FALSE(problems.empty());
  // Looks at the first problem alone, since one mistake in the text may lead to others further on.
  EXPECT_EQ(problems.front().Line, GetParam().Line) << ProblemText(problems);
  EXPECT_NE(problems.front().Reason.find(GetParam().Reason), std::string::npos) << ProblemText(problems);
}

std::string WithRow(int row, const std::string& replacement) {
  std::string text = LayoutText({});
  // A row takes 79 characters in the text, its 78 cells and the line feed, so row 7 starts at 4 *
  // 79 = 316. The replacement may be longer or shorter than the row: the later rows move, but
  // their line numbers stay the same.
  text.replace(static_cast<size_t>(row - FieldTop) * (FieldColumns + 1), FieldColumns, replacement);
  return text;
}

// Positions in the messages count from 1, so ten dots and an 'x' give position 11. TooFewRows cuts
// off the first row with its line feed and leaves 21. Column 40000 is refused because it exceeds
// 32767, the largest signed 16-bit number. The names become parts of test names, so they must be
// unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutParseRefuses,
    ::testing::Values(
        ParseCase{"ShortRow", WithRow(7, std::string(FieldColumns - 1, '.')), GridLine(7),
                  "this one 77"},
        ParseCase{"LongRow", WithRow(7, std::string(FieldColumns, '.') + "."), GridLine(7), "this one 79"},
        ParseCase{"UnknownCharacter", WithRow(9, std::string(10, '.') + "x" + std::string(67, '.')), GridLine(9),
                  "unknown character 'x' at position 11"},
        ParseCase{"SpaceForFree", WithRow(9, std::string(77, '.') + " "), GridLine(9), "position 78"},
        ParseCase{"TooFewRows", std::string(LayoutText({})).substr(FieldColumns + 1), 0, "this layout 21"},
        ParseCase{"TooManyRows", LayoutText({}, {std::string(FieldColumns, '.')}), ExtraLine, "only 22 rows"},
        ParseCase{"RecordWithoutHalf", LayoutText({}, {"record 3 4"}), ExtraLine, "record <column> <row>"},
        ParseCase{"RecordWithBadHalf", LayoutText({}, {"record 3 4 left"}), ExtraLine, "not \"left\""},
        ParseCase{"RecordBeyondSixteenBits", LayoutText({}, {"record 40000 4 whole"}), ExtraLine,
                  "whole numbers"},
        ParseCase{"RecordWithTrailingJunk", LayoutText({}, {"record 3 4x whole"}), ExtraLine, "whole numbers"}),
    [](const auto& testCase) { return std::string(testCase.param.Name); });

// ---- Rules ----

struct RuleCase {
  const char* Name;
  std::vector<Mark> Marks = {};
  std::vector<std::string> Records = {};  // record lines after the grid
  // A count of -1 takes the number of records from the parsed layout, so a case about another rule
  // need not keep the two in step.
  int Count = -1;                    // -1: exactly the records given
  LevelStartPoints Start = OpenStarts;
  // True means that each record must lie inside the field, false that none may.
  bool RecordsInField = true;
  // Stays 0 where no single line is to blame, as with a wrong number of records or a start too
  // close to the border.
  int Line = 0;
  const char* Reason = nullptr;  // nullptr: the layout is accepted
};

void PrintTo(const RuleCase& c, std::ostream* out) { *out << c.Name; }

class LayoutRules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(LayoutRules, AcceptOrRefuseWithLineAndReason) {
  const RuleCase& c = GetParam();
  LevelLayout layout;
  // Rule cases have to be readable layouts. A mistake in the marks or records stops the test here
  // instead of passing for a broken rule.
  ASSERT_EQ(ParseLayout(LayoutText(c.Marks, c.Records), layout).size(), 0u);
  const int count = c.Count >= 0 ? c.Count : static_cast<int>(layout.Records.size());
  std::vector<LayoutProblem> problems = CheckLayout(LevelRules{count, c.Start, c.RecordsInField}, layout);
  if (!c.Reason) {
    EXPECT_TRUE(problems.empty()) << ProblemText(problems);
    return;
  }
  // Exactly one problem is allowed, so a case has to break one rule and keep all the others. A new
  // case that also blocks a worm's way or closes off a pocket fails here.
  ASSERT_EQ(problems.size(), 1u) << ProblemText(problems);
  EXPECT_EQ(problems.front().Line, c.Line) << ProblemText(problems);
  EXPECT_NE(problems.front().Reason.find(c.Reason), std::string::npos) << ProblemText(problems);
}

// Four blocks far from everything.
const std::vector<Mark> Filler = {{40, 5, '#'}, {41, 5, '#'}, {42, 5, '#'}, {43, 5, '#'}};

// A closed ring of whole cells around (40, 12).
const std::vector<Mark> Ring = {{39, 11, '#'}, {40, 11, '#'}, {41, 11, '#'}, {39, 12, '#'},
                                {41, 12, '#'}, {39, 13, '#'}, {40, 13, '#'}, {41, 13, '#'}};

// A cell has two points, one above the other, and a worm starts on the lower one. Moving sideways
// uses a point per column: from column 73, the six points 74 to 79 just fit. Moving up or down
// uses two per row: up from row 5 there are the upper half of 5 and both halves of 4 and 3, which
// makes 5. In DiagonalSealsCorner, both halves of (2, 3) and (3, 3) and the upper halves of (2, 4)
// and (4, 3) are cut off, 6 points.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutRules,
    ::testing::Values(
        RuleCase{.Name = "Open", .Marks = Filler},
        RuleCase{.Name = "TooFewRecords", .Marks = Filler, .Count = 5, .Reason = "has 4 records, the level needs exactly 5"},
        RuleCase{.Name = "TooManyRecords", .Marks = Filler, .Count = 3, .Reason = "has 4 records"},
        RuleCase{.Name = "RecordInStatusLine", .Records = {"record 1 1 whole"}, .Line = ExtraLine,
                 .Reason = "column 1 row 1 lies outside the field"},
        RuleCase{.Name = "RecordOnRightFrame", .Records = {"record 80 12 lower"}, .Line = ExtraLine,
                 .Reason = "outside the field"},
        RuleCase{.Name = "RecordOnTopFrame", .Records = {"record 40 2 lower"}, .Line = ExtraLine,
                 .Reason = "outside the field"},
        RuleCase{.Name = "RecordBelowField", .Records = {"record 40 25 upper"}, .Line = ExtraLine,
                 .Reason = "outside the field"},
        RuleCase{.Name = "RecordInCornerOfField", .Records = {"record 79 24 lower"}},
        RuleCase{.Name = "OpenFieldKeepsRecordOff", .Records = {"record 1 1 whole"}, .RecordsInField = false},
        RuleCase{.Name = "OpenFieldRecordInside", .Records = {"record 2 3 upper"}, .RecordsInField = false,
                 .Line = ExtraLine, .Reason = "inside the field, where this level never draws it"},
        RuleCase{.Name = "SecondRecordInCell", .Marks = {{30, 12, '^'}}, .Records = {"record 30 12 lower"},
                 .Line = ExtraLine, .Reason = "a second record in column 30 row 12 (the first is on line 10)"},
        RuleCase{.Name = "StartUpperHalfBlocked", .Marks = {{10, 10, '^'}}, .Line = GridLine(10),
                 .Reason = "worm 1 starts in column 10 row 10"},
        RuleCase{.Name = "StartLowerHalfBlocked", .Marks = {{60, 20, '_'}}, .Line = GridLine(20),
                 .Reason = "worm 2 starts in column 60 row 20"},
        // Worm 1 goes right on the lower half of row 10: points 11 to 16 must be free.
        RuleCase{.Name = "RightSixthPointBlocked", .Marks = {{16, 10, '_'}}, .Line = GridLine(10),
                 .Reason = "worm 1 starting in column 10 row 10 right has only 5 of the 6 free field points it needs "
                           "ahead; this record blocks column 16 row 10 lower half"},
        RuleCase{.Name = "RightOtherHalfBlocked", .Marks = {{11, 10, '^'}, {12, 10, '^'}}},
        RuleCase{.Name = "RightSeventhPointBlocked", .Marks = {{17, 10, '#'}}},
        RuleCase{.Name = "LeftSecondPointBlocked", .Marks = {{58, 20, '#'}}, .Line = GridLine(20),
                 .Reason = "worm 2 starting in column 60 row 20 left has only 1 of the 6"},
        // Up from the lower half of row 10: row 10 upper, row 9 lower, row 9 upper, ... row 7 lower.
        RuleCase{.Name = "UpSixthPointBlocked", .Marks = {{10, 7, '_'}}, .Start = {10, 10, 60, 20, Up, Left},
                 .Line = GridLine(7), .Reason = "up has only 5 of the 6"},
        RuleCase{.Name = "UpFirstPointIsOwnCell", .Marks = {{10, 9, '_'}}, .Start = {10, 10, 60, 20, Up, Left},
                 .Line = GridLine(9), .Reason = "up has only 1 of the 6"},
        RuleCase{.Name = "UpSeventhPointBlocked", .Marks = {{10, 7, '^'}}, .Start = {10, 10, 60, 20, Up, Left}},
        // Down from the lower half of row 10: row 11 upper, row 11 lower, ... row 13 lower.
        RuleCase{.Name = "DownSixthPointBlocked", .Marks = {{10, 13, '_'}}, .Start = {10, 10, 60, 20, Down, Left},
                 .Line = GridLine(13), .Reason = "down has only 5 of the 6"},
        RuleCase{.Name = "DownSeventhPointBlocked", .Marks = {{10, 14, '^'}}, .Start = {10, 10, 60, 20, Down, Left}},
        RuleCase{.Name = "BorderLeft", .Start = {5, 10, 60, 20, Left, Left},
                 .Reason = "left has only 3 of the 6 free field points it needs ahead; the border follows"},
        RuleCase{.Name = "BorderTop", .Start = {10, 5, 60, 20, Up, Left},
                 .Reason = "up has only 5 of the 6 free field points it needs ahead; the border follows"},
        RuleCase{.Name = "BorderBottom", .Start = {10, 22, 60, 20, Down, Left},
                 .Reason = "down has only 4 of the 6 free field points it needs ahead; the border follows"},
        RuleCase{.Name = "BorderRightJustFarEnough", .Start = {73, 10, 60, 20, Right, Left}},
        RuleCase{.Name = "StartOutsideField", .Start = {10, 10, 80, 20, Right, Left},
                 .Reason = "worm 2 starts in column 80 row 20, outside the field"},
        RuleCase{.Name = "ClosedRing", .Marks = Ring, .Line = GridLine(12),
                 .Reason = "2 free field points cannot be reached from worm 1's start, the first in column 40 "
                           "row 12 upper half"},
        RuleCase{.Name = "RingOpenBelow",
                 .Marks = {{39, 11, '#'}, {40, 11, '#'}, {41, 11, '#'}, {39, 12, '#'}, {41, 12, '#'},
                           {39, 13, '#'}, {41, 13, '#'}}},
        // Only the upper half of the cell below opens: the pocket grows by one point but stays closed.
        RuleCase{.Name = "RingHalfOpenBelow",
                 .Marks = {{39, 11, '#'}, {40, 11, '#'}, {41, 11, '#'}, {39, 12, '#'}, {41, 12, '#'},
                           {39, 13, '#'}, {40, 13, '_'}, {41, 13, '#'}},
                 .Line = GridLine(12), .Reason = "3 free field points cannot be reached"},
        // Half blocks seal off the single point in the upper half of (40, 12).
        RuleCase{.Name = "HalfPointPocket", .Marks = {{40, 11, '_'}, {39, 12, '#'}, {41, 12, '#'}, {40, 12, '_'}},
                 .Line = GridLine(12),
                 .Reason = "the free field point in column 40 row 12 upper half cannot be reached"},
        // Points that touch only at their corners still close a corner off: the worm never moves diagonally.
        RuleCase{.Name = "DiagonalSealsCorner", .Marks = {{2, 4, '_'}, {3, 4, '^'}, {4, 3, '_'}, {5, 3, '^'}},
                 .Line = GridLine(3), .Reason = "6 free field points cannot be reached from worm 1's start, the first in column 2 row 3 upper half"},
        RuleCase{.Name = "WormsInSeparateHalves",
                 .Marks = [] {
                   // Builds a wall of whole cells in column 35 from the top row to the bottom one.
                   // Worm 2 starts to its right, but reaching is judged from worm 1 alone, so
                   // everything from column 36 on counts as cut off, and the first such point is
                   // in the top row.
                   std::vector<Mark> wall;
                   for (int y = FieldTop; y <= FieldBottom; ++y) wall.push_back({35, y, '#'});
                   return wall;
                 }(),
                 .Line = GridLine(3), .Reason = "free field points cannot be reached from worm 1's start, the first in "
                                                "column 36 row 3 upper half"}),
    [](const auto& testCase) { return std::string(testCase.param.Name); });

// ---- The shipped layouts and the level files built from them ----

fs::path LayoutFile(int level) {
  // The last three characters are the level number with leading zeros, so level 7 leads to
  // "level007.txt" in the source directory.
  std::string name = LevelFileName(level);  // "Level.007"
  return fs::path(ZZ_LEVEL_SOURCE_DIR) / ("level" + name.substr(name.size() - 3) + ".txt");
}

LevelLayout ShippedLayout(int level) {
  const std::vector<unsigned char> bytes = test::ReadBytes(LayoutFile(level));
  LevelLayout layout;
  std::vector<LayoutProblem> problems = ParseLayout(std::string(bytes.begin(), bytes.end()), layout);
  // An EXPECT, because GoogleTest's ASSERT macros return without a value and do not compile in a
  // function that returns a layout. After a failure, the caller goes on with whatever was parsed.
  EXPECT_TRUE(problems.empty()) << LayoutFile(level) << "\n" << ProblemText(problems);
  return layout;
}

class ShippedLevel : public ::testing::TestWithParam<int> {};

// Checks the layout sources by the rules of their own level, which set the number of records, the
// worms' starts and whether records belong in the field.
TEST_P(ShippedLevel, KeepsEveryRule) {
  const int level = GetParam();
  std::vector<LayoutProblem> problems = CheckLayout(RulesForLevel(level), ShippedLayout(level));
  EXPECT_TRUE(problems.empty()) << LayoutFile(level) << "\n" << ProblemText(problems);
}

TEST_P(ShippedLevel, LevelFileHoldsExactlyTheLayoutsRecords) {
  const int level = GetParam();
  const LevelLayout layout = ShippedLayout(level);
  // Reads the level file the build made, whereas ShippedLayout reads the text it was made from.
  // The comparison therefore notices a level file that no longer matches its source.
  const std::vector<unsigned char> bytes = test::ReadBytes(fs::path(ZZ_LEVEL_DIR) / LevelFileName(level));
  ASSERT_EQ(bytes.size(), static_cast<size_t>(ObstacleRecordSize * ObstacleCount[static_cast<size_t>(level)]));
  // Has to hold before the loop, which takes one record from the buffer for each layout record;
  // with more records than the file has, DecodeObstacle would read past its end.
  ASSERT_EQ(layout.Records.size(), bytes.size() / ObstacleRecordSize);
  for (size_t i = 0; i < layout.Records.size(); ++i) {
    // Records have a fixed size and no separators, so slot i + 1 starts at i * ObstacleRecordSize.
    // Their order must match too, not just the set of cells.
    const ObstacleCell read = DecodeObstacle(bytes.data() + i * ObstacleRecordSize);
    const ObstacleCell& wanted = layout.Records[i].Cell;
    EXPECT_TRUE(read.X == wanted.X && read.Y == wanted.Y && read.Half == wanted.Half)
        << "slot " << i + 1 << " from line " << layout.Records[i].Line;
  }
}

// Range leaves out its end value, so the + 1 is needed to include the last level.
INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevel, ::testing::Range(1, LevelCount + 1));

TEST(ShippedLevels, AreSeventeenDifferentLayouts) {
  std::vector<std::vector<uint8_t>> seen;
  for (int level = 1; level <= LevelCount; ++level) {
    // Compares the encoded bytes rather than the texts, so two layouts that differ merely in
    // comments or spacing still count as the same.
    std::vector<uint8_t> bytes = EncodeLayout(ShippedLayout(level));
    // Each level is compared with all the earlier ones, so each pair is looked at once. Index
    // `other` holds level other + 1, which is why the message adds one.
    for (size_t other = 0; other < seen.size(); ++other) {
      EXPECT_NE(bytes, seen[other]) << "levels " << other + 1 << " and " << level;
    }
    seen.push_back(std::move(bytes));
  }
}

// ---- The compiler as the build runs it ----

class LevelCompiler : public ::testing::Test {
 protected:
  // The exit status of the compiler; its error output goes to "errors.txt".
  int Compile(int level, const std::string& layoutText) {
    // The names are relative, so the files land in the temporary directory that the `dir` member
    // provides for each test.
    test::WriteBytes("layout.txt", std::vector<unsigned char>(layoutText.begin(), layoutText.end()));
    // The compiler takes the level, the layout and the output file in this order. Its path is in
    // quotes so that the shell keeps it whole if it contains spaces.
    const std::string command = std::string("'") + ZZ_LEVEL_COMPILER + "' " + std::to_string(level) +
                                " layout.txt Level.out 2> errors.txt";
    const int status = std::system(command.c_str());
    // std::system returns a wait status, not the exit code itself, so the code has to be taken out
    // of it. A compiler ended by a signal gives -1, which no test takes for one of the expected
    // codes 0, 1 and 2.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Valid after Compile, because the shell creates errors.txt for the redirection even if the
  // compiler prints nothing.
  std::string Errors() {
    const std::vector<unsigned char> bytes = test::ReadBytes("errors.txt");
    return std::string(bytes.begin(), bytes.end());
  }

  // A member, so the directory is there before the test body runs and lasts until the fixture is
  // destroyed.
  test::ScopedTempDir dir;
};

TEST_F(LevelCompiler, WritesTheRecordsOfAGoodLayout) {
  // Level 1 takes a single record and wants it off the field, so column 1, row 1 in an otherwise
  // empty grid is a good layout.
  const std::string text = LayoutText({}, {"record 1 1 whole"});
  ASSERT_EQ(Compile(1, text), 0) << Errors();
  // Five bytes make a record: the column and the row as 16-bit words with the low byte first, then
  // the half.
  EXPECT_EQ(test::ReadBytes("Level.out"), (std::vector<unsigned char>{1, 0, 1, 0, WholeCell}));
  EXPECT_EQ(Errors(), "");
}

TEST_F(LevelCompiler, RefusesABadLayoutAndLeavesTheOldFileAlone) {
  // Stands for the result of an earlier build. These bytes must still be there afterwards, so a
  // layout that is refused does not cost the last good level file.
  test::WriteBytes("Level.out", {9, 9, 9});
  // Level 3: worm 1 starts in (41, 17) heading up; a block in row 15 stops it after three points.
  const std::string text = LayoutText({{41, 15, '#'}});
  EXPECT_EQ(Compile(3, text), 1);
  EXPECT_NE(Errors().find("layout.txt: the layout has 1 records, the level needs exactly 32"), std::string::npos)
      << Errors();
  EXPECT_NE(Errors().find("layout.txt:" + std::to_string(GridLine(15)) + ": worm 1 starting in column 41 row 17 up"),
            std::string::npos)
      << Errors();
  EXPECT_EQ(test::ReadBytes("Level.out"), (std::vector<unsigned char>{9, 9, 9}));
  // No half-finished file may stay behind under the temporary name either.
  EXPECT_FALSE(fs::exists("Level.out.tmp"));
}

TEST_F(LevelCompiler, RefusesAnUnknownLevel) {
  // The levels end at 17. A number outside them is a wrong call and exits with 2 and the usage
  // text, while a bad layout exits with 1. The grid itself is readable, so the refusal comes from
  // the number.
  EXPECT_EQ(Compile(18, LayoutText({})), 2);
  EXPECT_NE(Errors().find("usage"), std::string::npos);
  EXPECT_FALSE(fs::exists("Level.out"));
}

}  // namespace
}  // namespace zz
