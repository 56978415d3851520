/*
 * Turns a recorded session into lines of text and back. On the way out, FormatHeader and
 * FormatMark build the text. On the way in, ReadRecordingFile opens a file and hands it as a
 * stream to ReadRecording, which takes the header first and then one mark per line, all through
 * one Reader. The Reader holds the line number and the byte count, so the faults it finds are
 * thrown as RecordingError with their line. Keywords and field names are spelled out on the
 * writing and on the reading side, and both must change together.
 */
#include "hosts/recording/recording.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <istream>
#include <map>
#include <sstream>
#include <string_view>
#include <vector>

#include "platform/video_memory.h"

namespace zz {

namespace {

// The first word of a recording, followed by the format number.
constexpr const char* Magic = "zickzack-recording";
// A line of just this word closes the header; the marks follow it.
constexpr const char* MarksLine = "marks";
constexpr int64_t NsPerSecond = 1'000'000'000;
constexpr int64_t NsPerDay = 86'400 * NsPerSecond;

// Padded with zeros to 16 digits, so 255 becomes 00000000000000ff; the 17th character is the
// closing null.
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
    // High half first: the byte 74 gives 4 and 10, so `4a`, the order in which Reader::HexBytes
    // takes the pair apart.
    text += Digits[byte >> 4];
    text += Digits[byte & 15];
  }
  return text;
}

// 14.090909090: seconds with every nanosecond, so that the text is exact.
std::string Seconds(int64_t ns) {
  // `ns` must not be negative, or the remainder could bring a minus sign into the decimals.
  char text[32];
  std::snprintf(text, sizeof text, "%lld.%09lld", static_cast<long long>(ns / NsPerSecond),
                static_cast<long long>(ns % NsPerSecond));
  return text;
}

// For human eyes: ReadHeader wants the word to be there but does not use it. Hundredths are cut,
// not rounded: 45,296,789,000,000 ns are 4,529,678 hundredths, which split into 12, 34, 56 and 78,
// so `12:34:56.78`.
std::string ClockText(int64_t ns) {
  int64_t hundredths = ns % NsPerDay / 10'000'000;
  char text[16];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld.%02lld", static_cast<long long>(hundredths / 360000),
                static_cast<long long>(hundredths / 6000 % 60), static_cast<long long>(hundredths / 100 % 60),
                static_cast<long long>(hundredths % 100));
  return text;
}

const char* YesNo(bool value) { return value ? "yes" : "no"; }

// Kind is the first word of a mark's line. Extra holds the fields that belong to this kind alone,
// with a leading space so that FormatMark can append it as it is.
struct MarkFields {
  std::string Kind;
  std::string Extra;
};

// std::visit needs an overload for every alternative of Mark::What, so a new kind without one does
// not compile. The field names must be those ReadMark asks for.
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

// At most this much of a bad line is quoted in a complaint.
constexpr size_t QuotedLength = 40;

// 40 characters are still quoted whole; from 41 on, the first 40 and an ellipsis.
std::string Piece(std::string_view text) {
  return std::string(text.substr(0, QuotedLength)) + (text.size() > QuotedLength ? "…" : "");
}

// TooLarge stands for well-formed digits that do not fit the type, so that a complaint can name
// the allowed range.
enum class Parsed { Number, NoNumber, TooLarge };

// A whole number, all of `text`; one too large for `Int` is told apart from no number at all.
template <typename Int>
Parsed ParseWhole(std::string_view text, Int& value, int base = 10) {
  // from_chars takes no leading blank, plus sign or 0x, and stops at the first character that does
  // not fit: `12a` leaves the `a` over and is no number. Empty text leaves nothing over, so the
  // error has to be looked at as well. When the number is too large, `value` stays as it was.
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (end != text.data() + text.size() || (error != std::errc() && error != std::errc::result_out_of_range))
    return Parsed::NoNumber;
  return error == std::errc() ? Parsed::Number : Parsed::TooLarge;
}

// The format is printable ASCII: anything else is damage, and must not reach the terminal with a
// complaint.
bool Printable(char c) { return c >= 0x20 && c <= 0x7E; }

// Without slashes, and with `.` and `..` refused, a name cannot lead into another directory.
// Blanks are refused too, since they separate the words of a line.
bool IsFileName(const std::string& name) {
  if (name.empty() || name.size() > RecordingLimits::NameLength || name == "." || name == "..") return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-') return false;
  return true;
}

// Reading, line by line, with the line number in every complaint.
class Reader {
 public:
  // Reads from the stream's buffer directly, so the stream's own error flags are not set. A failed
  // read looks like the end here, which is why ReadRecordingFile asks FileReader::Failed
  // afterwards.
  explicit Reader(std::istream& in) : in_(*in.rdbuf()) {}

  // The next whole line of at most `limit` characters; false at the end or at a cut-off last line.
  bool Next(size_t limit) {
    line_.clear();
    while (true) {
      const int c = in_.sbumpc();
      if (c == std::char_traits<char>::eof()) {
        // A cut-off last line still counts, so that a caller who complains about the early end
        // names that line.
        number_ += !line_.empty();
        return false;
      }
      // Line feeds count as well, and a recording of exactly FileBytes still passes.
      if (++bytes_ > RecordingLimits::FileBytes)
        OnNextLine("die Aufnahme ist größer als " + std::to_string(RecordingLimits::FileBytes) + " Bytes");
      // Looked at before the length, so a line of exactly `limit` characters passes.
      if (c == '\n') break;
      if (line_.size() == limit) OnNextLine("die Zeile ist länger als " + std::to_string(limit) + " Zeichen");
      line_ += static_cast<char>(c);
    }
    // The line is counted from here on, so later complaints about it go through Fail, not
    // OnNextLine.
    ++number_;
    for (char c : line_) {
      if (Printable(c)) continue;
      char code[3];
      std::snprintf(code, sizeof code, "%02x", static_cast<unsigned char>(c));
      Fail(std::string("unzulässiges Zeichen (Byte ") + code + ")");
    }
    return true;
  }
  const std::string& Line() const { return line_; }

  [[noreturn]] void Fail(const std::string& what) const {
    throw RecordingError("Aufnahme, Zeile " + std::to_string(number_) + ": " + what);
  }

  // The line as a keyword and its words.
  std::vector<std::string> Words() const {
    // Several blanks in a row separate like one. The result has at least one word, so callers may
    // use words[0] without asking.
    std::vector<std::string> words;
    std::istringstream split(line_);
    for (std::string word; split >> word;) words.push_back(word);
    if (words.empty()) Fail("leere Zeile");
    return words;
  }

  // A decimal number within `range`; `name` says which, when it is not.
  int64_t Number(std::string_view text, RecordedRange range, const std::string& name) const {
    int64_t value = 0;
    // A number that does not fit 64 bits gets the same complaint as one that merely lies outside
    // `range`.
    const Parsed parsed = ParseWhole(text, value);
    if (parsed == Parsed::NoNumber) Fail("keine Zahl: " + Piece(text));
    if (parsed == Parsed::TooLarge || !range.Holds(value))
      Fail(name + " außerhalb von " + std::to_string(range.Min) + " bis " + std::to_string(range.Max) + ": " +
           Piece(text));
    return value;
  }

  // Takes capital letters and fewer than 16 digits too. A minus sign is no number here, because
  // the type is unsigned.
  uint64_t Hex(std::string_view text, const std::string& name) const {
    uint64_t value = 0;
    const Parsed parsed = ParseWhole(text, value, 16);
    if (parsed == Parsed::NoNumber) Fail("keine Hexadezimalzahl: " + Piece(text));
    if (parsed == Parsed::TooLarge) Fail(name + " außerhalb von 64 Bit: " + Piece(text));
    return value;
  }

  std::vector<uint8_t> HexBytes(std::string_view text, size_t size) const {
    // The length is compared before the vector is made, and by halving the text, since doubling
    // `size` could overflow. With `size` 2 the text must have 4 characters: `4aff` gives 74 and
    // 255.
    if (text.size() % 2 != 0 || text.size() / 2 != size) Fail("die Länge der Daten passt nicht zu ihrer Größe");
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(Hex(text.substr(2 * i, 2), "Byte"));
    return bytes;
  }

  // Seconds with exactly nine decimals, within RecordingLimits::EmulatedNs.
  int64_t SecondsNs(std::string_view text, const std::string& name) const {
    constexpr int64_t most = RecordingLimits::EmulatedNs.Max;
    // For `14.090909090` the dot is at 2, 12 - 2 - 1 leaves the 9 decimals, and 14 * 1,000,000,000
    // + 90,909,090 makes 14,090,909,090 ns.
    const size_t dot = text.find('.');
    int64_t seconds = 0;
    int64_t fraction = 0;
    // Without a dot this is NoNumber, and the condition below stops there, before it does
    // arithmetic with `dot`.
    const Parsed whole = dot == std::string_view::npos ? Parsed::NoNumber : ParseWhole(text.substr(0, dot), seconds);
    if (whole == Parsed::NoNumber || text.size() - dot - 1 != 9 ||
        ParseWhole(text.substr(dot + 1), fraction) != Parsed::Number || fraction < 0)
      Fail("keine Zeitangabe: " + Piece(text));
    // The seconds are bounded before they are multiplied, so the product cannot overflow. The sum
    // is needed for the last second: 604800.000000000 passes, 604800.000000001 does not.
    if (whole == Parsed::TooLarge || seconds < 0 || seconds > most / NsPerSecond ||
        seconds * NsPerSecond + fraction > most)
      Fail(name + " außerhalb von 0 bis " + std::to_string(most / NsPerSecond) + " Sekunden: " + Piece(text));
    return seconds * NsPerSecond + fraction;
  }

  bool YesNo(const std::string& text) const {
    if (text == "yes") return true;
    if (text == "no") return false;
    Fail("yes oder no erwartet: " + Piece(text));
  }

  std::string FileName(const std::string& text) const {
    if (!IsFileName(text)) Fail("kein Dateiname: " + Piece(text));
    return text;
  }

 private:
  // A complaint about the line being read, before it has been counted.
  [[noreturn]] void OnNextLine(const std::string& what) {
    ++number_;
    Fail(what);
  }

  std::streambuf& in_;
  std::string line_;
  // Lines counted so far; the one Next is still reading is not among them.
  int number_ = 0;
  size_t bytes_ = 0;
};

// `count` includes the keyword itself.
void ExpectWords(const Reader& reader, const std::vector<std::string>& words, size_t count) {
  if (words.size() != count) reader.Fail("falsche Anzahl Angaben");
}

// Each header line stands at most once, but for the files, which stand once per file.
class HeaderCount {
 public:
  void Add(const Reader& reader, const std::string& key) {
    const size_t most = key == "data-file" ? RecordingLimits::DataFiles
                        : key == "level-file" ? RecordingLimits::LevelFiles
                                              : 1;
    // The line is counted first and then compared: the sixth data-file line passes, the seventh is
    // refused. Unknown keys are counted too; ReadHeader refuses them right after.
    if (++seen_[key] <= most) return;
    if (most == 1) reader.Fail("doppelte Angabe: " + Piece(key));
    reader.Fail("mehr als " + std::to_string(most) + " Angaben " + key);
  }

 private:
  std::map<std::string, size_t> seen_;
};

// Wants the magic line first, then takes the facts in any order up to the marks line. A fact that
// is left out raises no complaint, and its field keeps the default.
RecordingHeader ReadHeader(Reader& reader) {
  using namespace RecordingLimits;
  RecordingHeader header;
  if (!reader.Next(HeaderLineBytes)) reader.Fail("keine Aufnahme von ZickZack");
  std::vector<std::string> first = reader.Words();
  if (first.size() != 2 || first[0] != Magic) reader.Fail("keine Aufnahme von ZickZack");
  header.FormatVersion = static_cast<int>(reader.Number(first[1], {0, 999}, "Format"));
  // Settled before any further line is read, because what those lines mean depends on the format.
  if (header.FormatVersion != RecordingFormatVersion)
    reader.Fail("Aufnahmeformat " + first[1] + ", dieses Programm liest Format " +
                std::to_string(RecordingFormatVersion));
  HeaderCount count;
  while (true) {
    if (!reader.Next(HeaderLineBytes)) reader.Fail("der Kopf der Aufnahme ist unvollständig");
    const std::string& line = reader.Line();
    if (line == MarksLine) return header;
    std::vector<std::string> words = reader.Words();
    const std::string& key = words[0];
    count.Add(reader, key);
    if (key == "program") {
      // Taken from the raw line, not from the words, so that a version with blanks keeps them:
      // `program 1.2 beta` gives `1.2 beta`.
      header.ProgramVersion = line.substr(line.find(' ') + 1);
      if (header.ProgramVersion.size() > ProgramVersionLength)
        reader.Fail("die Programmversion ist länger als " + std::to_string(ProgramVersionLength) + " Zeichen");
    } else if (key == "start-time") {
      // The keyword, the nanoseconds and the readable clock text; the value comes from the
      // nanoseconds alone.
      ExpectWords(reader, words, 3);
      header.StartTimeOfDayNs = reader.Number(words[1], StartTimeNs, key);
    } else if (key == "mouse-driver") {
      ExpectWords(reader, words, 2);
      header.MouseDriver = reader.YesNo(words[1]);
    } else if (key == "calibration") {
      ExpectWords(reader, words, 2);
      header.Calibrated = reader.YesNo(words[1]);
    } else if (key == "data-file" && words.size() == 3 && words[2] == "absent") {
      // An absent file and an empty one both have three words, so this case must stand before the
      // general one, which would take `absent` for a size.
      header.DataFiles.push_back({reader.FileName(words[1]), std::nullopt});
    } else if (key == "data-file") {
      // An empty file has no data word.
      if (words.size() == 3) words.push_back("");
      // The push_back may have moved the strings, and `key` refers to one of them, so this branch
      // must not use `key` from here on.
      ExpectWords(reader, words, 4);
      std::string name = reader.FileName(words[1]);
      auto size = static_cast<size_t>(reader.Number(words[2], DataFileBytes, "Größe"));
      // A size above 0 without a data word is refused here, because the empty text is too short
      // for it.
      header.DataFiles.push_back({name, reader.HexBytes(words[3], size)});
    } else if (key == "level-file" && words.size() == 3 && words[2] == "absent") {
      header.LevelFiles.push_back({reader.FileName(words[1]), std::nullopt, 0});
    } else if (key == "level-file") {
      ExpectWords(reader, words, 4);
      std::string name = reader.FileName(words[1]);
      auto size = static_cast<uint64_t>(reader.Number(words[2], LevelFileBytes, "Größe"));
      header.LevelFiles.push_back({name, size, reader.Hex(words[3], "Prüfsumme")});
    } else {
      reader.Fail("unbekannte Angabe: " + Piece(key));
    }
  }
}

// First collects all `name=value` words in a map, then lets the kind fetch what it needs, so the
// fields may come in any order.
Mark ReadMark(const Reader& reader) {
  using namespace RecordingLimits;
  std::vector<std::string> words = reader.Words();
  std::map<std::string, std::string> fields;
  for (size_t i = 1; i < words.size(); ++i) {
    size_t equals = words[i].find('=');
    if (equals == std::string::npos) reader.Fail("Angabe ohne Wert: " + Piece(words[i]));
    if (!fields.emplace(words[i].substr(0, equals), words[i].substr(equals + 1)).second)
      reader.Fail("doppelte Angabe: " + Piece(words[i].substr(0, equals)));
  }
  // Counts the fetched fields. Each kind must fetch each of its fields exactly once, or the
  // comparison at the end goes wrong. A `skip` line fetches q, p, t, screen and ns; with a sixth
  // field in the map, 5 != 6 refuses the line.
  size_t used = 0;
  auto field = [&](const char* name) -> const std::string& {
    auto found = fields.find(name);
    if (found == fields.end()) reader.Fail(std::string("es fehlt ") + name + "=");
    ++used;
    return found->second;
  };
  auto number = [&](const char* name, RecordedRange range) { return reader.Number(field(name), range, name); };
  Mark mark;
  mark.Place.Point = {number("q", PointCount), number("p", PointCount)};
  mark.Place.EmulatedNs = reader.SecondsNs(field("t"), "t");
  mark.Place.Screen = reader.Hex(field("screen"), "screen");
  const std::string& kind = words[0];
  if (kind == "key") {
    // The ranges are checked before the casts, so no cast cuts a value short.
    mark.What = KeyInput{{static_cast<uint8_t>(number("ascii", KeyCode)), static_cast<uint8_t>(number("scan", KeyCode))}};
  } else if (kind == "mouse") {
    mark.What = MouseInput{static_cast<uint16_t>(number("buttons", MouseButtons)),
                           static_cast<int>(number("x", PointerX)), static_cast<int>(number("y", PointerY))};
  } else if (kind == "skip") {
    mark.What = SkippedAhead{number("ns", EmulatedNs)};
  } else if (kind == "running") {
    mark.What = StillRunning{};
  } else if (kind == "ended") {
    mark.What = ProgramEnded{static_cast<int>(number("exit", ExitStatus)), reader.Hex(field("files"), "files")};
  } else if (kind == "stopped") {
    mark.What = SessionStopped{static_cast<int>(number("exit", ExitStatus)), reader.Hex(field("files"), "files")};
  } else {
    reader.Fail("unbekannte Art: " + Piece(kind));
  }
  if (used != fields.size()) reader.Fail("unbekannte Angabe in der Zeile");
  return mark;
}

// Reads a file by its descriptor, which it closes.
class FileReader : public std::streambuf {
 public:
  // Takes over the descriptor; the caller must not close it.
  explicit FileReader(int fd) : fd_(fd) {}
  ~FileReader() override { ::close(fd_); }
  // A copy would close the same descriptor a second time.
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;
  bool Failed() const { return failed_; }

 protected:
  int_type underflow() override {
    ssize_t count = 0;
    // A read that a signal interrupted is repeated, not taken for a failure.
    do {
      count = ::read(fd_, buffer_.data(), buffer_.size());
    } while (count < 0 && errno == EINTR);
    // The end and an error both return eof; this flag tells them apart and stays set once it is.
    failed_ = failed_ || count < 0;
    if (count <= 0) return traits_type::eof();
    setg(buffer_.data(), buffer_.data(), buffer_.data() + count);
    // to_int_type keeps a byte of 0xFF distinct from eof.
    return traits_type::to_int_type(buffer_[0]);
  }

 private:
  int fd_;
  bool failed_ = false;
  std::vector<char> buffer_ = std::vector<char>(1 << 16);  // on the heap: the reader lives on the stack
};

}  // namespace

// Mirrors the range checks of ReadMark for a mark about to be written. The digests are left out,
// since any 64-bit value is valid there.
bool WithinLimits(const Mark& mark) {
  using namespace RecordingLimits;
  struct Visitor {
    bool operator()(const KeyInput&) const { return true; }
    bool operator()(const MouseInput& mouse) const {
      return MouseButtons.Holds(mouse.Buttons) && PointerX.Holds(mouse.X) && PointerY.Holds(mouse.Y);
    }
    bool operator()(const SkippedAhead& skip) const { return EmulatedNs.Holds(skip.Ns); }
    bool operator()(const StillRunning&) const { return true; }
    bool operator()(const ProgramEnded& end) const { return ExitStatus.Holds(end.ExitCode); }
    bool operator()(const SessionStopped& stop) const { return ExitStatus.Holds(stop.ExitCode); }
  };
  const MarkPlace& place = mark.Place;
  return PointCount.Holds(place.Point.Queries) && PointCount.Holds(place.Point.Polls) &&
         EmulatedNs.Holds(place.EmulatedNs) && std::visit(Visitor{}, mark.What);
}

uint64_t Digest(std::span<const uint8_t> bytes) {
  // The product wraps at 64 bits, as unsigned arithmetic defines. An empty span gives this start
  // value. Recordings store these digests, so a change to the constants or to the order of the two
  // steps would make old ones mismatch.
  uint64_t hash = 0xcbf29ce484222325ULL;
  for (uint8_t byte : bytes) {
    hash ^= byte;
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

uint64_t ScreenDigest(const VideoMemory& video) { return Digest(video.Bytes()); }

// Checks no limits itself; RecordingHost reads the text back for that.
std::string FormatHeader(const RecordingHeader& header) {
  std::string text = std::string(Magic) + " " + std::to_string(header.FormatVersion) + "\n";
  text += "program " + header.ProgramVersion + "\n";
  text += "start-time " + std::to_string(header.StartTimeOfDayNs) + " " + ClockText(header.StartTimeOfDayNs) + "\n";
  text += std::string("mouse-driver ") + YesNo(header.MouseDriver) + "\n";
  text += std::string("calibration ") + YesNo(header.Calibrated) + "\n";
  // An empty file (`0`) and a missing one (`absent`) stay distinct, as they do in StartFile.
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

// The place comes first, in the same form for every kind, then the kind's own fields.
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
  // Ends at a cut-off last line just as at the proper end; Recording::Complete tells whether an
  // end mark was reached.
  while (reader.Next(RecordingLimits::MarkLineBytes)) {
    if (recording.Complete()) reader.Fail("nach dem Ende der Sitzung folgt noch etwas");
    Mark mark = ReadMark(reader);
    // Neither count may fall: after q=12 p=5, a mark at q=13 p=4 is refused. The same point again
    // is fine, since one call of a host can deliver several inputs.
    if (!recording.Marks.empty() && recording.Marks.back().Place.Point.Passed(mark.Place.Point))
      reader.Fail("die Stelle liegt vor der der Zeile davor");
    recording.Marks.push_back(mark);
  }
  return recording;
}

Recording ReadRecordingFile(const std::string& path) {
  // Without O_NONBLOCK, the open of a FIFO would wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) throw RecordingError("Die Aufnahme " + path + " lässt sich nicht lesen.");
  // Owns the descriptor from here on, so each throw below closes it too.
  FileReader file(fd);
  struct stat status {};
  // Asks the open descriptor, not the path, so the answer is about the file that will be read.
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
    throw RecordingError("Die Aufnahme " + path + " ist keine gewöhnliche Datei.");
  // Spares reading a file that is too large. The Reader counts all the same, since the file may
  // grow meanwhile.
  if (static_cast<uint64_t>(status.st_size) > RecordingLimits::FileBytes)
    throw RecordingError("Die Aufnahme " + path + " ist größer als " + std::to_string(RecordingLimits::FileBytes) +
                         " Bytes: so viel hält keine Aufnahme.");
  if (status.st_size == 0) throw RecordingError("Die Aufnahme " + path + " ist leer.");
  std::istream in(&file);
  Recording recording = ReadRecording(in);
  // A failed read ended the loop like a cut-off recording; without this check, the part read so
  // far would pass for all of it.
  if (file.Failed()) throw RecordingError("Die Aufnahme " + path + " lässt sich nicht lesen.");
  return recording;
}

}  // namespace zz
