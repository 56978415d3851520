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

// 64-bit FNV-1a, for screens and files.
uint64_t Digest(std::span<const uint8_t> bytes);
uint64_t ScreenDigest(const VideoMemory& video);

// One line each, ending in a line feed.
std::string FormatHeader(const RecordingHeader& header);
std::string FormatMark(const Mark& mark);

// Reads a whole recording; a last line without its line feed (cut off while being written) is left
// out. Throws RecordingError naming the line.
Recording ReadRecording(std::istream& in);
Recording ReadRecordingFile(const std::string& path);

}  // namespace zz
