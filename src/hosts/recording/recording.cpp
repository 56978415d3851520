#include "hosts/recording/recording.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <istream>
#include <map>
#include <sstream>

#include "platform/video_memory.h"

namespace zz {

namespace {

constexpr const char* Magic = "zickzack-recording";
constexpr const char* MarksLine = "marks";
constexpr int64_t NsPerSecond = 1'000'000'000;
constexpr int64_t NsPerDay = 86'400 * NsPerSecond;

std::string Hex64(uint64_t value) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

std::string HexBytes(const std::vector<uint8_t>& bytes) {
  static constexpr char Digits[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (uint8_t byte : bytes) {
    text += Digits[byte >> 4];
    text += Digits[byte & 15];
  }
  return text;
}

// 14.090909090: seconds with every nanosecond, so that the text is exact.
std::string Seconds(int64_t ns) {
  char text[32];
  std::snprintf(text, sizeof text, "%lld.%09lld", static_cast<long long>(ns / NsPerSecond),
                static_cast<long long>(ns % NsPerSecond));
  return text;
}

std::string ClockText(int64_t ns) {
  int64_t hundredths = ns % NsPerDay / 10'000'000;
  char text[16];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld.%02lld", static_cast<long long>(hundredths / 360000),
                static_cast<long long>(hundredths / 6000 % 60), static_cast<long long>(hundredths / 100 % 60),
                static_cast<long long>(hundredths % 100));
  return text;
}

const char* YesNo(bool value) { return value ? "yes" : "no"; }

struct MarkFields {
  std::string Kind;
  std::string Extra;
};

MarkFields FieldsOf(const Mark& mark) {
  struct Visitor {
    MarkFields operator()(const KeyInput& key) const {
      return {"key", " ascii=" + std::to_string(key.Key.Ascii) + " scan=" + std::to_string(key.Key.Scan)};
    }
    MarkFields operator()(const MouseInput& mouse) const {
      return {"mouse", " buttons=" + std::to_string(mouse.Buttons) + " x=" + std::to_string(mouse.X) +
                           " y=" + std::to_string(mouse.Y)};
    }
    MarkFields operator()(const SkippedAhead& skip) const { return {"skip", " ns=" + std::to_string(skip.Ns)}; }
    MarkFields operator()(const StillRunning&) const { return {"running", ""}; }
    MarkFields operator()(const ProgramEnded& end) const {
      return {"ended", " exit=" + std::to_string(end.ExitCode) + " files=" + Hex64(end.Files)};
    }
    MarkFields operator()(const SessionStopped& stop) const {
      return {"stopped", " exit=" + std::to_string(stop.ExitCode) + " files=" + Hex64(stop.Files)};
    }
  };
  return std::visit(Visitor{}, mark.What);
}

// Reading, line by line, with the line number in every complaint.
class Reader {
 public:
  explicit Reader(std::istream& in) : in_(in) {}

  // The next whole line; false at the end or at a cut-off last line.
  bool Next() {
    if (!std::getline(in_, line_)) return false;
    ++number_;
    return !in_.eof();
  }
  const std::string& Line() const { return line_; }

  [[noreturn]] void Fail(const std::string& what) const {
    throw RecordingError("Aufnahme, Zeile " + std::to_string(number_) + ": " + what);
  }

  // The line as a keyword and its words.
  std::vector<std::string> Words() const {
    std::vector<std::string> words;
    std::istringstream split(line_);
    for (std::string word; split >> word;) words.push_back(word);
    if (words.empty()) Fail("leere Zeile");
    return words;
  }

  template <typename Int>
  Int Number(const std::string& text) const {
    Int value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) Fail("keine Zahl: " + text);
    return value;
  }

  uint64_t Hex(const std::string& text) const {
    uint64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (error != std::errc() || end != text.data() + text.size()) Fail("keine Hexadezimalzahl: " + text);
    return value;
  }

  std::vector<uint8_t> HexBytes(const std::string& text, size_t size) const {
    if (text.size() % 2 != 0 || text.size() / 2 != size) Fail("die Länge der Daten passt nicht zu ihrer Größe");
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(Hex(text.substr(2 * i, 2)));
    return bytes;
  }

  int64_t SecondsNs(const std::string& text) const {
    size_t dot = text.find('.');
    if (dot == std::string::npos || text.size() - dot - 1 != 9) Fail("keine Zeitangabe: " + text);
    return Number<int64_t>(text.substr(0, dot)) * NsPerSecond + Number<int64_t>(text.substr(dot + 1));
  }

  bool YesNo(const std::string& text) const {
    if (text == "yes") return true;
    if (text == "no") return false;
    Fail("yes oder no erwartet: " + text);
  }

 private:
  std::istream& in_;
  std::string line_;
  int number_ = 0;
};

void ExpectWords(const Reader& reader, const std::vector<std::string>& words, size_t count) {
  if (words.size() != count) reader.Fail("falsche Anzahl Angaben");
}

RecordingHeader ReadHeader(Reader& reader) {
  RecordingHeader header;
  if (!reader.Next()) reader.Fail("keine Aufnahme von ZickZack");
  std::vector<std::string> first = reader.Words();
  if (first.size() != 2 || first[0] != Magic) reader.Fail("keine Aufnahme von ZickZack");
  header.FormatVersion = reader.Number<int>(first[1]);
  if (header.FormatVersion != RecordingFormatVersion)
    reader.Fail("Aufnahmeformat " + first[1] + ", dieses Programm liest Format " +
                std::to_string(RecordingFormatVersion));
  while (true) {
    if (!reader.Next()) reader.Fail("der Kopf der Aufnahme ist unvollständig");
    const std::string& line = reader.Line();
    if (line == MarksLine) return header;
    std::vector<std::string> words = reader.Words();
    const std::string& key = words[0];
    if (key == "program") {
      header.ProgramVersion = line.substr(line.find(' ') + 1);
    } else if (key == "start-time") {
      ExpectWords(reader, words, 3);
      header.StartTimeOfDayNs = reader.Number<int64_t>(words[1]);
    } else if (key == "mouse-driver") {
      ExpectWords(reader, words, 2);
      header.MouseDriver = reader.YesNo(words[1]);
    } else if (key == "calibration") {
      ExpectWords(reader, words, 2);
      header.Calibrated = reader.YesNo(words[1]);
    } else if (key == "data-file" && words.size() == 3 && words[2] == "absent") {
      header.DataFiles.push_back({words[1], std::nullopt});
    } else if (key == "data-file") {
      // An empty file has no data word.
      if (words.size() == 3) words.push_back("");
      ExpectWords(reader, words, 4);
      auto size = reader.Number<size_t>(words[2]);
      header.DataFiles.push_back({words[1], reader.HexBytes(words[3], size)});
    } else if (key == "level-file" && words.size() == 3 && words[2] == "absent") {
      header.LevelFiles.push_back({words[1], std::nullopt, 0});
    } else if (key == "level-file") {
      ExpectWords(reader, words, 4);
      header.LevelFiles.push_back({words[1], reader.Number<uint64_t>(words[2]), reader.Hex(words[3])});
    } else {
      reader.Fail("unbekannte Angabe: " + key);
    }
  }
}

Mark ReadMark(const Reader& reader) {
  std::vector<std::string> words = reader.Words();
  std::map<std::string, std::string> fields;
  for (size_t i = 1; i < words.size(); ++i) {
    size_t equals = words[i].find('=');
    if (equals == std::string::npos) reader.Fail("Angabe ohne Wert: " + words[i]);
    fields[words[i].substr(0, equals)] = words[i].substr(equals + 1);
  }
  size_t used = 0;
  auto field = [&](const char* name) -> const std::string& {
    auto found = fields.find(name);
    if (found == fields.end()) reader.Fail(std::string("es fehlt ") + name + "=");
    ++used;
    return found->second;
  };
  Mark mark;
  mark.Place.Point = {reader.Number<int64_t>(field("q")), reader.Number<int64_t>(field("p"))};
  mark.Place.EmulatedNs = reader.SecondsNs(field("t"));
  mark.Place.Screen = reader.Hex(field("screen"));
  const std::string& kind = words[0];
  if (kind == "key") {
    mark.What = KeyInput{{reader.Number<uint8_t>(field("ascii")), reader.Number<uint8_t>(field("scan"))}};
  } else if (kind == "mouse") {
    mark.What = MouseInput{reader.Number<uint16_t>(field("buttons")), reader.Number<int>(field("x")),
                           reader.Number<int>(field("y"))};
  } else if (kind == "skip") {
    mark.What = SkippedAhead{reader.Number<int64_t>(field("ns"))};
  } else if (kind == "running") {
    mark.What = StillRunning{};
  } else if (kind == "ended") {
    mark.What = ProgramEnded{reader.Number<int>(field("exit")), reader.Hex(field("files"))};
  } else if (kind == "stopped") {
    mark.What = SessionStopped{reader.Number<int>(field("exit")), reader.Hex(field("files"))};
  } else {
    reader.Fail("unbekannte Art: " + kind);
  }
  if (used != fields.size()) reader.Fail("unbekannte Angabe in der Zeile");
  return mark;
}

}  // namespace

uint64_t Digest(std::span<const uint8_t> bytes) {
  uint64_t hash = 0xcbf29ce484222325ULL;
  for (uint8_t byte : bytes) {
    hash ^= byte;
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

uint64_t ScreenDigest(const VideoMemory& video) { return Digest(video.Bytes()); }

std::string FormatHeader(const RecordingHeader& header) {
  std::string text = std::string(Magic) + " " + std::to_string(header.FormatVersion) + "\n";
  text += "program " + header.ProgramVersion + "\n";
  text += "start-time " + std::to_string(header.StartTimeOfDayNs) + " " + ClockText(header.StartTimeOfDayNs) + "\n";
  text += std::string("mouse-driver ") + YesNo(header.MouseDriver) + "\n";
  text += std::string("calibration ") + YesNo(header.Calibrated) + "\n";
  for (const StartFile& file : header.DataFiles) {
    if (file.Bytes && file.Bytes->empty())
      text += "data-file " + file.Name + " 0\n";
    else if (file.Bytes)
      text += "data-file " + file.Name + " " + std::to_string(file.Bytes->size()) + " " + HexBytes(*file.Bytes) + "\n";
    else
      text += "data-file " + file.Name + " absent\n";
  }
  for (const FilePrint& file : header.LevelFiles) {
    if (file.Size)
      text += "level-file " + file.Name + " " + std::to_string(*file.Size) + " " + Hex64(file.Digest) + "\n";
    else
      text += "level-file " + file.Name + " absent\n";
  }
  return text + MarksLine + "\n";
}

std::string FormatMark(const Mark& mark) {
  MarkFields fields = FieldsOf(mark);
  const MarkPlace& place = mark.Place;
  return fields.Kind + " q=" + std::to_string(place.Point.Queries) + " p=" + std::to_string(place.Point.Polls) +
         " t=" + Seconds(place.EmulatedNs) + " screen=" + Hex64(place.Screen) + fields.Extra + "\n";
}

Recording ReadRecording(std::istream& in) {
  Reader reader(in);
  Recording recording;
  recording.Header = ReadHeader(reader);
  while (reader.Next()) {
    if (recording.Complete()) reader.Fail("nach dem Ende der Sitzung folgt noch etwas");
    Mark mark = ReadMark(reader);
    if (!recording.Marks.empty() && recording.Marks.back().Place.Point.Passed(mark.Place.Point))
      reader.Fail("die Stelle liegt vor der der Zeile davor");
    recording.Marks.push_back(mark);
  }
  return recording;
}

Recording ReadRecordingFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw RecordingError("Die Aufnahme " + path + " lässt sich nicht lesen.");
  return ReadRecording(in);
}

}  // namespace zz
