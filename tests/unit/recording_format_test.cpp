// The recording's text: everything written reads back the same, and a damaged file is refused with
// the line that is wrong.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "hosts/recording/recording.h"

namespace zz {
namespace {

Recording Read(const std::string& text) {
  std::istringstream in(text);
  return ReadRecording(in);
}

RecordingHeader SampleHeader() {
  RecordingHeader header;
  header.ProgramVersion = "1.0 beta";
  header.StartTimeOfDayNs = (23LL * 3600 + 59 * 60 + 58) * 1'000'000'000 + 990'000'000;
  header.MouseDriver = false;
  header.Calibrated = false;
  header.DataFiles = {{"records.dat", std::vector<uint8_t>{0, 1, 0xFE, 0xFF}}, {"data.ini", std::nullopt},
                      {"user0.dat", std::vector<uint8_t>{}}};
  header.LevelFiles = {{"Level.001", 5, 0x0123456789abcdefULL}, {"Level.002", std::nullopt, 0}};
  return header;
}

TEST(RecordingFormatTest, EveryKindOfLineReadsBackAsItWasWritten) {
  const RecordingHeader header = SampleHeader();
  const MarkPlace place{{154003, 17}, 14'000'272'727, 0xfedcba9876543210ULL};
  const Mark marks[] = {
      {place, KeyInput{{0, 72}}},
      {place, KeyInput{{0xE1, 12}}},
      {place, MouseInput{3, 639, 0}},
      {{{154010, 17}, 14'000'900'000, 1}, SkippedAhead{499'972'847}},
      {{{176003, 17}, 16'000'272'727, 2}, StillRunning{}},
      {{{176003, 18}, 16'000'272'727, 3}, ProgramEnded{150, 0xabcULL}},
  };
  std::string text = FormatHeader(header);
  EXPECT_NE(text.find("start-time 86398990000000 23:59:58.99\n"), std::string::npos) << text;
  EXPECT_NE(text.find("data-file records.dat 4 0001feff\n"), std::string::npos) << text;
  for (const Mark& mark : marks) text += FormatMark(mark);
  EXPECT_NE(text.find("key q=154003 p=17 t=14.000272727 screen=fedcba9876543210 ascii=0 scan=72\n"), std::string::npos);
  const Recording recording = Read(text);
  EXPECT_EQ(recording.Header, header);
  ASSERT_EQ(recording.Marks.size(), std::size(marks));
  for (size_t i = 0; i < recording.Marks.size(); ++i) EXPECT_EQ(recording.Marks[i], marks[i]) << FormatMark(marks[i]);
  EXPECT_TRUE(recording.Complete());
  // A stop from outside ends a recording as well.
  EXPECT_TRUE(Read(FormatHeader(header) + FormatMark({place, SessionStopped{130, 7}})).Complete());
}

TEST(RecordingFormatTest, ALastLineCutOffInTheMiddleIsLeftOutAndTheRestStands) {
  const std::string whole = FormatHeader(SampleHeader()) + FormatMark({{{1, 0}, 90909, 5}, KeyInput{{'a', 30}}}) +
                            FormatMark({{{2, 0}, 181818, 5}, KeyInput{{'b', 48}}});
  const Recording cut = Read(whole.substr(0, whole.size() - 10));
  ASSERT_EQ(cut.Marks.size(), 1u);
  EXPECT_EQ(std::get<KeyInput>(cut.Marks[0].What).Key.Ascii, 'a');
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
       "Aufnahme, Zeile 2: die Länge der Daten passt nicht zu ihrer Größe"},
      {"zickzack-recording 1\nwindow 80x25\nmarks\n", "Aufnahme, Zeile 2: unbekannte Angabe: window"},
      {header + "jump q=1 p=1 t=0.000000000 screen=0\n", "Aufnahme, Zeile 12: unbekannte Art: jump"},
      {header + "key q=1 t=0.000000000 screen=0 ascii=1 scan=1\n", "Aufnahme, Zeile 12: es fehlt p="},
      {header + "key q=1 p=x t=0.000000000 screen=0 ascii=1 scan=1\n", "Aufnahme, Zeile 12: keine Zahl: x"},
      {header + "key q=1 p=1 t=0.5 screen=0 ascii=1 scan=1\n", "Aufnahme, Zeile 12: keine Zeitangabe: 0.5"},
      {header + "key q=1 p=1 t=0.000000000 screen=0 ascii=300 scan=1\n", "Aufnahme, Zeile 12: keine Zahl: 300"},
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
      ADD_FAILURE() << "read without complaint:\n" << c.Text;
    } catch (const RecordingError& error) {
      EXPECT_EQ(std::string(error.what()), c.Error) << c.Text;
    }
  }
}

}  // namespace
}  // namespace zz
