// A recorded session: how the emulated PC was started and every input as it reached it, at the
// point of the program's run where it arrived. Read and written as readable text, one line a fact.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "platform/key_buffer.h"

namespace zz {

class VideoMemory;

inline constexpr int RecordingFormatVersion = 1;

// The smallest and largest value a number of a recording may have.
struct RecordedRange {
  int64_t Min = 0;
  int64_t Max = 0;
  bool Holds(int64_t value) const { return value >= Min && value <= Max; }
};

// What a recording can hold. A recording is outside input: its reader refuses anything beyond this
// before it takes memory for it or does arithmetic with it, and the recorder writes nothing beyond
// it. The room is far more than a session fills: a day in the main menu takes under 3 MB.
namespace RecordingLimits {
inline constexpr size_t FileBytes = 16 << 20;
inline constexpr size_t DataFiles = 6;    // data-file lines: the program's six data files
inline constexpr size_t LevelFiles = 17;  // level-file lines
inline constexpr size_t NameLength = 32;  // a file's name: letters, digits, '.', '_' and '-'
inline constexpr size_t ProgramVersionLength = 32;
inline constexpr RecordedRange DataFileBytes{0, 4096};  // the largest data file has 1100
inline constexpr RecordedRange LevelFileBytes{0, 1 << 20};
inline constexpr RecordedRange StartTimeNs{0, 86'400'000'000'000 - 1};  // a time of day
// Emulated time and the time skipped at once: a week.
inline constexpr RecordedRange EmulatedNs{0, 7 * 86'400'000'000'000};
// Clock queries and input polls so far: a week of emulated time has fewer than 10^11 of either.
inline constexpr RecordedRange PointCount{0, 1'000'000'000'000};
inline constexpr RecordedRange MouseButtons{0, 7};
inline constexpr RecordedRange PointerX{0, 639};
inline constexpr RecordedRange PointerY{0, 199};
inline constexpr RecordedRange KeyCode{0, 255};  // ASCII and scan code
inline constexpr RecordedRange ExitStatus{0, 255};
// The longest lines: a data file of the largest size, and an event with every number at its largest.
inline constexpr size_t HeaderLineBytes = 2 * DataFileBytes.Max + 64;
inline constexpr size_t MarkLineBytes = 256;
}  // namespace RecordingLimits

// A recording that cannot be read, or cannot be played by this program; the text says why (German,
// for the player).
class RecordingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A point in the program's run: every clock query and every look at input moves it on by one, so
// the same program on the same start reaches the same points in the same order.
struct RunPoint {
  int64_t Queries = 0;
  int64_t Polls = 0;
  bool operator==(const RunPoint&) const = default;
  // True when the run has gone beyond `other` without passing through it.
  bool Passed(const RunPoint& other) const { return Queries > other.Queries || Polls > other.Polls; }
};

// A data file as it was when the session started: its bytes, or absent.
struct StartFile {
  std::string Name;
  std::optional<std::vector<uint8_t>> Bytes;
  bool operator==(const StartFile&) const = default;
};

// A file that belongs to the installation (a level file): its size and digest, or absent.
struct FilePrint {
  std::string Name;
  std::optional<uint64_t> Size;
  uint64_t Digest = 0;
  bool operator==(const FilePrint&) const = default;
};

struct RecordingHeader {
  int FormatVersion = RecordingFormatVersion;
  std::string ProgramVersion;
  int64_t StartTimeOfDayNs = 0;  // the clock the random generator is seeded from
  bool MouseDriver = true;
  bool Calibrated = true;         // whether the start-up timing calibration ran
  std::vector<StartFile> DataFiles;
  std::vector<FilePrint> LevelFiles;
  bool operator==(const RecordingHeader&) const = default;
};

// What the program's run looked like at a mark: where it was, its emulated time, its screen.
struct MarkPlace {
  RunPoint Point;
  int64_t EmulatedNs = 0;
  uint64_t Screen = 0;  // digest of the shown video memory
  bool operator==(const MarkPlace&) const = default;
};

struct KeyInput {
  Keystroke Key;
  bool operator==(const KeyInput& other) const {
    return Key.Ascii == other.Key.Ascii && Key.Scan == other.Key.Scan;
  }
};
struct MouseInput {
  uint16_t Buttons = 0;
  int X = 0;
  int Y = 0;
  bool operator==(const MouseInput&) const = default;
};
// A host that moves emulated time on by itself (a test script's delay while the program waits for a
// key); the mark's time is the one before the move.
struct SkippedAhead {
  int64_t Ns = 0;
  bool operator==(const SkippedAhead&) const = default;
};
// Written now and then while nothing else happens, so that a cut-off recording ends close to where
// the session stopped, and a replay is checked on the way.
struct StillRunning {
  bool operator==(const StillRunning&) const = default;
};
// The program ended by itself with this exit code, leaving data files of this digest.
struct ProgramEnded {
  int ExitCode = 0;
  uint64_t Files = 0;
  bool operator==(const ProgramEnded&) const = default;
};
// The session was ended from outside at this point (Ctrl+C, a signal, the terminal gone), leaving
// data files of this digest.
struct SessionStopped {
  int ExitCode = 0;
  uint64_t Files = 0;
  bool operator==(const SessionStopped&) const = default;
};

struct Mark {
  MarkPlace Place;
  std::variant<KeyInput, MouseInput, SkippedAhead, StillRunning, ProgramEnded, SessionStopped> What;
  bool operator==(const Mark&) const = default;
  bool Ends() const { return std::holds_alternative<ProgramEnded>(What) || std::holds_alternative<SessionStopped>(What); }
};

struct Recording {
  RecordingHeader Header;
  std::vector<Mark> Marks;
  // False when the recording stops without an end: the session crashed or was killed.
  bool Complete() const { return !Marks.empty() && Marks.back().Ends(); }
};

// Where a session keeps its data files, so that its end can tell what it left there.
struct DataFilesAt {
  std::filesystem::path Directory;
  std::vector<std::string> Names;
};

// Whether every number of `mark` lies within RecordingLimits.
bool WithinLimits(const Mark& mark);

// 64-bit FNV-1a, for screens and files.
uint64_t Digest(std::span<const uint8_t> bytes);
uint64_t ScreenDigest(const VideoMemory& video);

// One line each, ending in a line feed.
std::string FormatHeader(const RecordingHeader& header);
std::string FormatMark(const Mark& mark);

// Reads a whole recording; a last line without its line feed (cut off while being written) is left
// out. Throws RecordingError naming the line, for anything beyond RecordingLimits too; at most
// RecordingLimits::FileBytes are read.
Recording ReadRecording(std::istream& in);
// The same from a file, which must be a regular one: opened without blocking, so that a FIFO or a
// device is refused, not waited on.
Recording ReadRecordingFile(const std::string& path);

}  // namespace zz
