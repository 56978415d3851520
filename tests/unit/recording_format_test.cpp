// The recording's text: everything written reads back the same, and a damaged file is refused with
// the line that is wrong.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include "hosts/recording/recording.h"
#include "support/named_case.h"
#include "support/temp_dir.h"

namespace zz {
namespace {

// Parses a recording held in memory, so a test can build its text by hand. Nothing is caught here:
// a RecordingError from ReadRecording goes on to the caller, which the refusal tests rely on.
Recording Read(const std::string& text) {
  std::istringstream in(text);
  return ReadRecording(in);
}

// The header shared by three tests. It comes out as 11 lines of text, so a file added here shifts
// the line numbers 12 and 13 that ADamagedRecordingIsRefusedWithItsLine expects.
RecordingHeader SampleHeader() {
  RecordingHeader header;
  header.ProgramVersion = "1.0 beta";
  // 23:59:58 is 86398 seconds, and with 990 ms more this gives 86398990000000 ns. The LL matters:
  // in plain 32-bit int the multiplication by 1'000'000'000 would overflow.
  header.StartTimeOfDayNs = (23LL * 3600 + 59 * 60 + 58) * 1'000'000'000 + 990'000'000;
  header.MouseDriver = false;
  header.Calibrated = false;
  // Three states that have to stay apart in the text: a file with content, one that is absent
  // (nullopt), and one that is there but holds no bytes. The content mixes low and high bytes, so
  // a lost leading zero or a sign-extended 0xFE would show in the hex.
  header.DataFiles = {{"records.dat", std::vector<uint8_t>{0, 1, 0xFE, 0xFF}}, {"data.ini", std::nullopt},
                      {"user0.dat", std::vector<uint8_t>{}}};
  // The digest starts with a zero digit, which must not change its value on the way back. The
  // absent file carries digest 0, the value it has to read back with for the headers to compare
  // equal.
  header.LevelFiles = {{"Level.001", 5, 0x0123456789abcdefULL}, {"Level.002", std::nullopt, 0}};
  return header;
}

TEST(RecordingFormatTest, EveryKindOfLineReadsBackAsItWasWritten) {
  const RecordingHeader header = SampleHeader();
  // The two counts are written as q= and p=, the nanoseconds as seconds with nine decimals:
  // 14'000'272'727 becomes t=14.000272727.
  const MarkPlace place{{154003, 17}, 14'000'272'727, 0xfedcba9876543210ULL};
  // The order counts. Places may repeat, as in the first three marks, but must not go back; from
  // 176003,17 to 176003,18 only p grows, which is enough. ProgramEnded has to be last because the
  // reader refuses anything after an end.
  const Mark marks[] = {
      {place, KeyInput{{0, 72}}},
      {place, KeyInput{{0xE1, 12}}},
      {place, MouseInput{3, 639, 0}},
      {{{154010, 17}, 14'000'900'000, 1}, SkippedAhead{499'972'847}},
      {{{176003, 17}, 16'000'272'727, 2}, StillRunning{}},
      {{{176003, 18}, 16'000'272'727, 3}, ProgramEnded{150, 0xabcULL}},
  };
  std::string text = FormatHeader(header);
  // These lines are compared as literal text, because a round trip alone would still pass if
  // writer and reader changed the format together. The clock time after the nanoseconds is the
  // same moment, to the hundredth.
  EXPECT_NE(text.find("start-time 86398990000000 23:59:58.99\n"), std::string::npos) << text;
  EXPECT_NE(text.find("data-file records.dat 4 0001feff\n"), std::string::npos) << text;
  for (const Mark& mark : marks) text += FormatMark(mark);
  EXPECT_NE(text.find("key q=154003 p=17 t=14.000272727 screen=fedcba9876543210 ascii=0 scan=72\n"), std::string::npos);
  const Recording recording = Read(text);
  EXPECT_EQ(recording.Header, header);
  // ASSERT rather than EXPECT, so that a wrong number of marks stops the test before the loop
  // compares them one by one with the array.
  ASSERT_EQ(recording.Marks.size(), std::size(marks));
  for (size_t i = 0; i < recording.Marks.size(); ++i) EXPECT_EQ(recording.Marks[i], marks[i]) << FormatMark(marks[i]);
  EXPECT_TRUE(recording.Complete());
  // A stop from outside ends a recording as well.
  EXPECT_TRUE(Read(FormatHeader(header) + FormatMark({place, SessionStopped{130, 7}})).Complete());
}

TEST(RecordingFormatTest, ALastLineCutOffInTheMiddleIsLeftOutAndTheRestStands) {
  // Both keys are complete lines here and there is no end mark. The cut below damages just the
  // second key's line.
  const std::string whole = FormatHeader(SampleHeader()) + FormatMark({{{1, 0}, 90909, 5}, KeyInput{{'a', 30}}}) +
                            FormatMark({{{2, 0}, 181818, 5}, KeyInput{{'b', 48}}});
  // The last ten characters are "8 scan=48" and the line end, so the text now stops at "ascii=9".
  // With its line end, such a line would be refused for its missing scan=; without one it counts
  // as cut off and is dropped.
  const Recording cut = Read(whole.substr(0, whole.size() - 10));
  ASSERT_EQ(cut.Marks.size(), 1u);
  EXPECT_EQ(std::get<KeyInput>(cut.Marks[0].What).Key.Ascii, 'a');
  // No mark in the text ends the session, so the recording can be read but does not count as
  // complete.
  EXPECT_FALSE(cut.Complete());
}

TEST(RecordingFormatTest, ADamagedRecordingIsRefusedWithItsLine) {
  const std::string header = FormatHeader(SampleHeader());
  const int marksLine = 11;  // the header's lines, "marks" the last of them
  const std::string key = "key q=5 p=1 t=0.000454545 screen=00 ascii=97 scan=30\n";
  struct Case {
    std::string Text;
    std::string Error;
  };
  const Case cases[] = {
      {"", "Aufnahme, Zeile 0: keine Aufnahme von ZickZack"},
      {"GIF89a\n", "Aufnahme, Zeile 1: keine Aufnahme von ZickZack"},
      {"zickzack-recording 2\n", "Aufnahme, Zeile 1: Aufnahmeformat 2, dieses Programm liest Format 1"},
      {"zickzack-recording 1\nprogram 1.0\n", "Aufnahme, Zeile 2: der Kopf der Aufnahme ist unvollständig"},
      {"zickzack-recording 1\nmouse-driver maybe\nmarks\n", "Aufnahme, Zeile 2: yes oder no erwartet: maybe"},
      {"zickzack-recording 1\ndata-file data.ini 2 00\nmarks\n",
       "Aufnahme, Zeile 2: die Länge der Daten passt nicht zu ihrer Größe"},
      {"zickzack-recording 1\ndata-file data.ini 9223372036854775809 00\nmarks\n",
       "Aufnahme, Zeile 2: Größe außerhalb von 0 bis 4096: 9223372036854775809"},
      {"zickzack-recording 1\nwindow 80x25\nmarks\n", "Aufnahme, Zeile 2: unbekannte Angabe: window"},
      {header + "jump q=1 p=1 t=0.000000000 screen=0\n", "Aufnahme, Zeile 12: unbekannte Art: jump"},
      {header + "key q=1 t=0.000000000 screen=0 ascii=1 scan=1\n", "Aufnahme, Zeile 12: es fehlt p="},
      {header + "key q=1 p=x t=0.000000000 screen=0 ascii=1 scan=1\n", "Aufnahme, Zeile 12: keine Zahl: x"},
      {header + "key q=1 p=1 t=0.5 screen=0 ascii=1 scan=1\n", "Aufnahme, Zeile 12: keine Zeitangabe: 0.5"},
      {header + "key q=1 p=1 t=0.000000000 screen=0 ascii=300 scan=1\n",
       "Aufnahme, Zeile 12: ascii außerhalb von 0 bis 255: 300"},
      {header + "key q=1 p=1 t=0.000000000 screen=0 ascii=1 scan=1 shift=1\n",
       "Aufnahme, Zeile 12: unbekannte Angabe in der Zeile"},
      {header + key + "key q=4 p=2 t=0.000454545 screen=00 ascii=97 scan=30\n",
       "Aufnahme, Zeile 13: die Stelle liegt vor der der Zeile davor"},
      {header + "ended q=1 p=1 t=0.000000000 screen=0 exit=0 files=0\n" + key,
       "Aufnahme, Zeile 13: nach dem Ende der Sitzung folgt noch etwas"},
  };
  ASSERT_EQ(std::count(header.begin(), header.end(), '\n'), marksLine);
  for (const Case& c : cases) {
    try {
      Read(c.Text);
      // Reached when Read returns without throwing. ADD_FAILURE does not leave the loop, so the
      // remaining cases still run.
      ADD_FAILURE() << "read without complaint:\n" << c.Text;
    } catch (const RecordingError& error) {
      EXPECT_EQ(std::string(error.what()), c.Error) << c.Text;
    }
  }
}


// A recording is outside input: whatever the format cannot hold is refused when it is read, with its
// line and at most a short piece of what stands there, before it can take memory or overflow a number.
struct BeyondCase {
  const char* Name;
  std::string Header;  // lines after the first, up to and without "marks"
  std::string Marks;   // lines after "marks"
  std::string Error;
};

// GoogleTest finds this overload by the type's namespace, so it has to stay beside BeyondCase.
// Without it a failure would print the struct as raw bytes.
void PrintTo(const BeyondCase& c, std::ostream* out) { *out << c.Name; }

class RecordingBeyondItsFormat : public ::testing::TestWithParam<BeyondCase> {};

// This string and the next must stay above the tables: objects at namespace scope in one file are
// initialised in the order they are defined, and the tables build their texts from them.
const std::string First = "zickzack-recording 1\n";
// The four fields the mark lines here have in common, 30 characters without a space at either end.
// A case puts the kind in front and the kind's own fields behind.
const std::string Place = "q=1 p=1 t=0.000000000 screen=0";

std::string Lines(int count, const std::string& line) {
  std::string text;
  for (int i = 0; i < count; ++i) text += line;
  return text;
}

// A header line of exactly the longest length: a data file of the largest size, its size written
// with leading zeros up to the line's room.
std::string LongestDataFileLine() {
  std::string line = "data-file records2.dat ";
  const std::string bytes = " " + std::string(8192, 'a');
  // The zeros fill what is left of 8256 characters: 23 for the start of the line, 8193 for the
  // space and the hex digits, 4 for "4096", so 36 zeros. The line end is not part of the length;
  // callers add it.
  line += std::string(RecordingLimits::HeaderLineBytes - line.size() - bytes.size() - 4, '0') + "4096" + bytes;
  return line;
}

// An event line of exactly the longest length, the last number with leading zeros: "scan=00…1" once
// a digit is added.
std::string LongestMarkLine() {
  const std::string line = "key " + Place + " ascii=0 scan=";
  // The text before the zeros is 48 characters, so 208 zeros bring it to 256. One more digit makes
  // 257, which BeyondCases expects to be refused; AtBoundCases first takes a zero off, so that its
  // final 1 is the 256th character.
  return line + std::string(RecordingLimits::MarkLineBytes - line.size(), '0');
}

// A case should break one rule alone, or another check may answer first. The 4097-byte data file
// brings its matching 8194 digits and, at 8221 characters, still fits the line; with 8300 digits
// the line length is what fails. The week is 604800 seconds, or 604800000000000 ns. The zero bytes
// are reported for their length, not as forbidden characters.
const BeyondCase BeyondCases[] = {
    {"StartTimeBeyondADay", "start-time 9223372036854775807 12:00:00.00\n", "",
     "Aufnahme, Zeile 2: start-time außerhalb von 0 bis 86399999999999: 9223372036854775807"},
    {"StartTimeBeforeMidnight", "start-time -1 12:00:00.00\n", "",
     "Aufnahme, Zeile 2: start-time außerhalb von 0 bis 86399999999999: -1"},
    {"SkipBeyondAWeek", "", "skip " + Place + " ns=9223372036854775807\n",
     "Aufnahme, Zeile 3: ns außerhalb von 0 bis 604800000000000: 9223372036854775807"},
    {"SkipBack", "", "skip " + Place + " ns=-5\n", "Aufnahme, Zeile 3: ns außerhalb von 0 bis 604800000000000: -5"},
    {"TimeBeyondAWeek", "", "running q=1 p=1 t=99999999999.000000000 screen=0\n",
     "Aufnahme, Zeile 3: t außerhalb von 0 bis 604800 Sekunden: 99999999999.000000000"},
    {"TimeBeyondEveryNumber", "", "running q=1 p=1 t=99999999999999999999.000000000 screen=0\n",
     "Aufnahme, Zeile 3: t außerhalb von 0 bis 604800 Sekunden: 99999999999999999999.000000000"},
    {"NegativeTime", "", "running q=1 p=1 t=-1.000000000 screen=0\n",
     "Aufnahme, Zeile 3: t außerhalb von 0 bis 604800 Sekunden: -1.000000000"},
    {"QueriesBelowZero", "", "running q=-1 p=1 t=0.000000000 screen=0\n",
     "Aufnahme, Zeile 3: q außerhalb von 0 bis 1000000000000: -1"},
    {"PollsBeyondEveryNumber", "", "running q=1 p=99999999999999999999 t=0.000000000 screen=0\n",
     "Aufnahme, Zeile 3: p außerhalb von 0 bis 1000000000000: 99999999999999999999"},
    {"ScreenDigestBeyond64Bits", "", "running q=1 p=1 t=0.000000000 screen=10000000000000000\n",
     "Aufnahme, Zeile 3: screen außerhalb von 64 Bit: 10000000000000000"},
    {"AFourthMouseButton", "", "mouse " + Place + " buttons=8 x=0 y=0\n",
     "Aufnahme, Zeile 3: buttons außerhalb von 0 bis 7: 8"},
    {"PointerRightOfTheScreen", "", "mouse " + Place + " buttons=0 x=640 y=0\n",
     "Aufnahme, Zeile 3: x außerhalb von 0 bis 639: 640"},
    {"PointerAboveTheScreen", "", "mouse " + Place + " buttons=0 x=0 y=-1\n",
     "Aufnahme, Zeile 3: y außerhalb von 0 bis 199: -1"},
    {"ExitStatusBeyondAByte", "", "ended " + Place + " exit=256 files=0\n",
     "Aufnahme, Zeile 3: exit außerhalb von 0 bis 255: 256"},
    {"ADataFileBeyondItsRoom", "data-file records.dat 4097 " + std::string(8194, 'a') + "\n", "",
     "Aufnahme, Zeile 2: Größe außerhalb von 0 bis 4096: 4097"},
    {"ALevelFileBeyondItsRoom", "level-file Level.001 1048577 0\n", "",
     "Aufnahme, Zeile 2: Größe außerhalb von 0 bis 1048576: 1048577"},
    {"AHeaderLineBeyondTheLongest", "data-file records.dat 4096 " + std::string(8300, 'a') + "\n", "",
     "Aufnahme, Zeile 2: die Zeile ist länger als 8256 Zeichen"},
    {"AMarkLineBeyondTheLongest", "", "running " + Place + std::string(300, ' ') + "\n",
     "Aufnahme, Zeile 3: die Zeile ist länger als 256 Zeichen"},
    // What /dev/zero gives: no line end ever comes.
    {"ZeroBytesWithoutEnd", std::string(100'000, '\0'), "", "Aufnahme, Zeile 2: die Zeile ist länger als 8256 Zeichen"},
    // A terminal's control sequence would reach the terminal with the message.
    {"AControlCharacter", "program 1.0\x1b[2J\n", "", "Aufnahme, Zeile 2: unzulässiges Zeichen (Byte 1b)"},
    {"ATab", "", "running\t" + Place + "\n", "Aufnahme, Zeile 3: unzulässiges Zeichen (Byte 09)"},
    {"ALongWordQuotedShort", "mouse-driver " + std::string(5000, 'y') + "\n", "",
     "Aufnahme, Zeile 2: yes oder no erwartet: " + std::string(40, 'y') + "…"},
    {"AProgramVersionBeyondItsRoom", "program " + std::string(33, '1') + "\n", "",
     "Aufnahme, Zeile 2: die Programmversion ist länger als 32 Zeichen"},
    {"ANameBeyondItsRoom", "data-file " + std::string(33, 'a') + " absent\n", "",
     "Aufnahme, Zeile 2: kein Dateiname: " + std::string(33, 'a')},
    {"ANameWithAPath", "level-file ../Level.001 absent\n", "", "Aufnahme, Zeile 2: kein Dateiname: ../Level.001"},
    {"ALineTwice", "program 1.0\nmouse-driver yes\nprogram 1.0\n", "", "Aufnahme, Zeile 4: doppelte Angabe: program"},
    {"MoreDataFilesThanTheProgramHas", Lines(7, "data-file data.ini absent\n"), "",
     "Aufnahme, Zeile 8: mehr als 6 Angaben data-file"},
    {"MoreLevelFilesThanTheProgramHas", Lines(18, "level-file Level.001 absent\n"), "",
     "Aufnahme, Zeile 19: mehr als 17 Angaben level-file"},
    {"AFieldTwice", "", "running q=1 q=2 p=1 t=0.000000000 screen=0\n", "Aufnahme, Zeile 3: doppelte Angabe: q"},
    // One past each bound that AtItsBounds reaches.
    {"StartTimeAtMidnight", "start-time 86400000000000 00:00:00.00\n", "",
     "Aufnahme, Zeile 2: start-time außerhalb von 0 bis 86399999999999: 86400000000000"},
    {"SkipANanosecondBeyondAWeek", "", "skip " + Place + " ns=604800000000001\n",
     "Aufnahme, Zeile 3: ns außerhalb von 0 bis 604800000000000: 604800000000001"},
    {"TimeANanosecondBeyondAWeek", "", "running q=1 p=1 t=604800.000000001 screen=0\n",
     "Aufnahme, Zeile 3: t außerhalb von 0 bis 604800 Sekunden: 604800.000000001"},
    {"QueriesOneBeyond", "", "running q=1000000000001 p=1 t=0.000000000 screen=0\n",
     "Aufnahme, Zeile 3: q außerhalb von 0 bis 1000000000000: 1000000000001"},
    {"PointerBelowTheScreen", "", "mouse " + Place + " buttons=0 x=0 y=200\n",
     "Aufnahme, Zeile 3: y außerhalb von 0 bis 199: 200"},
    {"AsciiBeyondAByte", "", "key " + Place + " ascii=256 scan=0\n", "Aufnahme, Zeile 3: ascii außerhalb von 0 bis 255: 256"},
    {"ScanBeyondAByte", "", "key " + Place + " ascii=0 scan=256\n", "Aufnahme, Zeile 3: scan außerhalb von 0 bis 255: 256"},
    {"AHeaderLineOneBeyondTheLongest", LongestDataFileLine() + "0\n", "",
     "Aufnahme, Zeile 2: die Zeile ist länger als 8256 Zeichen"},
    {"AMarkLineOneBeyondTheLongest", "", LongestMarkLine() + "1\n", "Aufnahme, Zeile 3: die Zeile ist länger als 256 Zeichen"},
    {"ADeleteCharacter", "program 1.0\x7f\n", "", "Aufnahme, Zeile 2: unzulässiges Zeichen (Byte 7f)"},
    {"AWordOneBeyondTheQuotedPiece", "mouse-driver " + std::string(41, 'y') + "\n", "",
     "Aufnahme, Zeile 2: yes oder no erwartet: " + std::string(40, 'y') + "…"},
};

TEST_P(RecordingBeyondItsFormat, IsRefusedWithItsLine) {
  const BeyondCase& c = GetParam();
  const std::string text = First + c.Header + "marks\n" + c.Marks;
  try {
    Read(text);
    ADD_FAILURE() << "read without complaint";
  } catch (const RecordingError& error) {
    EXPECT_EQ(std::string(error.what()), c.Error);
  }
}

// GoogleTest takes just letters, digits and underscores in the names the last argument returns,
// and refuses duplicates, so new cases need names of that kind.
INSTANTIATE_TEST_SUITE_P(Limits, RecordingBeyondItsFormat, ::testing::ValuesIn(BeyondCases), test::CaseName<BeyondCase>);

// What the format holds up to its bounds is read: each bound reached, where BeyondCases go one past.
struct AtBoundCase {
  const char* Name;
  std::string Header;  // lines after the first, up to and without "marks"
  // There is no error text beside it as in BeyondCase: these cases pass when nothing is thrown.
  std::string Marks;   // lines after "marks"
};

void PrintTo(const AtBoundCase& c, std::ostream* out) { *out << c.Name; }

class RecordingAtItsBounds : public ::testing::TestWithParam<AtBoundCase> {};

// Raising a limit means changing its row here and its partner in BeyondCases. The tilde, 0x7e, is
// the neighbour of the refused 0x7f. The repeated data.ini and Level.001 lines also show that
// naming a file twice is accepted, while a second "program" line is not.
const AtBoundCase AtBoundCases[] = {
    {"AHeaderLineOfTheLongest", LongestDataFileLine() + "\n", ""},
    {"AMarkLineOfTheLongest", "", LongestMarkLine().substr(0, RecordingLimits::MarkLineBytes - 1) + "1\n"},
    {"ATilde", "program 1.0~beta\n", ""},
    {"ANameOfTheLongest", "data-file " + std::string(32, 'a') + " absent\n", ""},
    {"AProgramVersionOfTheLongest", "program " + std::string(32, '1') + "\n", ""},
    {"EveryDataFile", Lines(6, "data-file data.ini absent\n"), ""},
    {"EveryLevelFile", Lines(17, "level-file Level.001 absent\n"), ""},
    {"AKeyOfTheLargestCodes", "", "key " + Place + " ascii=255 scan=255\n"},
    {"AScreenDigestOfSixteenDigits", "", "running q=1 p=1 t=0.000000000 screen=ffffffffffffffff\n"},
    {"AWeekOfEmulatedTime", "", "running q=1 p=1 t=604800.000000000 screen=0\n"},
};

TEST_P(RecordingAtItsBounds, IsRead) {
  const AtBoundCase& c = GetParam();
  // This checks acceptance, not the values read; TheLargestValuesTheFormatHoldsReadBack compares
  // those for several of the bounds.
  EXPECT_NO_THROW(Read(First + c.Header + "marks\n" + c.Marks));
}

INSTANTIATE_TEST_SUITE_P(Limits, RecordingAtItsBounds, ::testing::ValuesIn(AtBoundCases), test::CaseName<AtBoundCase>);

// A word is quoted whole up to 40 characters; only a longer one is cut, with an ellipsis.
TEST(RecordingFormatTest, AWordOfTheQuotedLengthIsQuotedWhole) {
  try {
    // 40 characters are the last length without an ellipsis; the case with 41 in BeyondCases shows
    // the first cut.
    Read(First + "mouse-driver " + std::string(40, 'y') + "\nmarks\n");
    ADD_FAILURE() << "read without complaint";
  } catch (const RecordingError& error) {
    EXPECT_EQ(std::string(error.what()), "Aufnahme, Zeile 2: yes oder no erwartet: " + std::string(40, 'y'));
  }
}

TEST(RecordingFormatTest, TheLargestValuesTheFormatHoldsReadBack) {
  RecordingHeader header;
  header.ProgramVersion = std::string(32, 'v');
  // One nanosecond before midnight; 86400000000000 is already refused.
  header.StartTimeOfDayNs = 86'399'999'999'999;
  header.DataFiles = {{"records2.dat", std::vector<uint8_t>(4096, 0xAB)}};
  header.LevelFiles = {{"Level.017", 1 << 20, ~uint64_t{0}}};
  // Both counts, the time and the digest are at their upper bounds, so no later place exists. All
  // three marks therefore share this one, which the order rule allows.
  const MarkPlace last{{1'000'000'000'000, 1'000'000'000'000}, 604'800'000'000'000, ~uint64_t{0}};
  // SessionStopped ends the recording and so has to come last.
  const Mark marks[] = {{last, MouseInput{7, 639, 199}}, {last, SkippedAhead{604'800'000'000'000}},
                        {last, SessionStopped{255, ~uint64_t{0}}}};
  std::string text = FormatHeader(header);
  for (const Mark& mark : marks) text += FormatMark(mark);
  const Recording recording = Read(text);
  EXPECT_EQ(recording.Header, header);
  // The loop below runs over the expected marks, so a shorter result must stop the test here
  // before it is indexed past its end.
  ASSERT_EQ(recording.Marks.size(), std::size(marks));
  for (size_t i = 0; i < std::size(marks); ++i) EXPECT_EQ(recording.Marks[i], marks[i]);
}

// However its lines are, a recording holds at most 16 MiB: a reader never takes more than that in.
TEST(RecordingFormatTest, ARecordingBeyondItsRoomIsRefusedAtTheLineThatPassesIt) {
  const std::string header = First + "marks\n";
  std::string text = header;
  // The number of lines in the text so far: the format line and "marks". Before each append it
  // also serves as q, which therefore grows from line to line and keeps the places in order.
  int lines = 2;
  while (text.size() <= (16u << 20)) {
    text += "running q=" + std::to_string(lines) + " p=0 t=0.000000000 screen=0\n";
    ++lines;
  }
  try {
    Read(text);
    ADD_FAILURE() << "read without complaint";
  } catch (const RecordingError& error) {
    // The loop stops right after the line that takes the text past 16 MiB, so the last line,
    // number `lines`, is the one to be named.
    EXPECT_EQ(std::string(error.what()),
              "Aufnahme, Zeile " + std::to_string(lines) + ": die Aufnahme ist größer als 16777216 Bytes");
  }
  // One line fewer is a recording like any other.
  text.resize(text.rfind("running"));
  // Cutting at the last "running" brings the text back to a size the loop still accepted, 16 MiB
  // at most. Of its lines - 1 lines two are not marks, which leaves lines - 3.
  EXPECT_EQ(Read(text).Marks.size(), static_cast<size_t>(lines - 3));
}

// A recording of exactly `bytes` bytes: running lines, the last ones padded with leading zeros.
std::string RecordingOfSize(size_t bytes) {
  std::string text = First + "marks\n";
  int64_t query = 1;
  // Makes one mark line of exactly `length` characters, line end included, and moves q on. The
  // fixed text takes 38 characters, so `length` must be at least that plus the digits of the
  // number; below it the unsigned subtraction would wrap round.
  const auto line = [&query](size_t length) {
    std::string start = "running q=", rest = " p=0 t=0.000000000 screen=0\n", number = std::to_string(query++);
    return start + std::string(length - start.size() - rest.size() - number.size(), '0') + number + rest;
  };
  while (text.size() + 2 * RecordingLimits::MarkLineBytes < bytes) text += line(200);
  // For a large recording 313 to 512 bytes remain here, so each half is long enough for a line and
  // within the 256 characters allowed. For 16 MiB it is 389 bytes, split into 194 and 195.
  const size_t left = bytes - text.size();
  text += line(left / 2);
  // Takes the odd byte when the rest does not divide evenly, so the total is exact.
  text += line(left - left / 2);
  return text;
}

// The file's bound, met by a file on disk: 16 MiB are read, one byte more is refused before it is.
TEST(RecordingFormatTest, ARecordingFileOfItsFullRoomIsReadAndOneByteMoreIsNot) {
  test::ScopedTempDir dir;
  const std::string text = RecordingOfSize(RecordingLimits::FileBytes);
  ASSERT_EQ(text.size(), 16u << 20);
  const std::string path = (dir.Path() / "full.zzrec").string();
  // Binary mode keeps line ends, and with them the size, unchanged. The stream is a temporary: it
  // is flushed and closed at the end of this statement, before the file is read.
  std::ofstream(path, std::ios::binary) << text;
  const size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
  // The format line and "marks" are not marks, hence two fewer. The same text goes through the
  // in-memory reader next, since both have to accept the full size.
  EXPECT_EQ(ReadRecordingFile(path).Marks.size(), lines - 2);
  EXPECT_EQ(Read(text).Marks.size(), lines - 2);

  // Appending a single line end makes the file 16777217 bytes.
  std::ofstream(path, std::ios::binary | std::ios::app) << "\n";
  try {
    ReadRecordingFile(path);
    ADD_FAILURE() << "read without complaint";
  } catch (const RecordingError& error) {
    // The file reader names the path and the size, not a line as the stream reader does for the
    // same limit.
    EXPECT_EQ(std::string(error.what()),
              "Die Aufnahme " + path + " ist größer als 16777216 Bytes: so viel hält keine Aufnahme.");
  }
}

}  // namespace
}  // namespace zz
