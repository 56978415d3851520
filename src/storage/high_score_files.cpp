#include "storage/high_score_files.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>

#include "platform/file_locations.h"
#include "platform/file_locks.h"
#include "platform/little_endian.h"
#include "platform/record_file.h"
#include "storage/file_operation.h"
#include "storage/file_places.h"

namespace zz {

namespace {

// Name (length byte and characters), the codes, NameLength, Score, Level, Speed.
template <size_t Capacity>
constexpr size_t RecordSize = 1 + Capacity + 2 * Capacity + 2 + 4 + 2 + 2;
static_assert(RecordSize<PlayerNameCapacity> == HighScoreRecordSize);
static_assert(RecordSize<TeamNameCapacity> == TeamScoreRecordSize);

template <size_t Capacity>
using RecordBytes = std::array<uint8_t, RecordSize<Capacity>>;

struct TableFile {
  DataFile File;
  std::string_view PlaceholderName;
  SessionLock TableSessions::*Session;
};
constexpr TableFile HighScoreTable{HighScoreFile, PlayerPlaceholderName, &TableSessions::HighScores};
constexpr TableFile TeamScoreTable{TeamScoreFile, TeamPlaceholderName, &TableSessions::TeamScores};

template <size_t Capacity>
RecordBytes<Capacity> EncodeEntry(const ScoreEntry<Capacity>& entry) {
  RecordBytes<Capacity> bytes{};
  LittleEndianWriter out(bytes);
  out.Byte(entry.Name.Length);
  // The bytes after the name go out as zeros: whatever an earlier, longer name left in memory there
  // must not reach the file, least of all while the names in it are meant to be scrambled.
  for (size_t i = 0; i < Capacity; ++i) out.Byte(i < entry.Name.Size() ? entry.Name.Chars[i] : 0);
  for (size_t j = 1; j <= Capacity; ++j) out.Word(static_cast<uint16_t>(entry.NameCodes[j]));
  out.Word(static_cast<uint16_t>(entry.NameLength));
  out.Long(static_cast<uint32_t>(entry.Score));
  out.Word(entry.Level);
  out.Word(static_cast<uint16_t>(entry.Speed));
  return bytes;
}

// Every field is taken as it stands; users of the name clamp its length byte to the capacity.
template <size_t Capacity>
ScoreEntry<Capacity> DecodeEntry(const RecordBytes<Capacity>& bytes) {
  ScoreEntry<Capacity> entry;
  LittleEndianReader in(bytes);
  entry.Name.Length = in.Byte();
  for (uint8_t& character : entry.Name.Chars) character = in.Byte();
  for (size_t j = 1; j <= Capacity; ++j) entry.NameCodes[j] = static_cast<int16_t>(in.Word());
  entry.NameLength = static_cast<int16_t>(in.Word());
  entry.Score = static_cast<int32_t>(in.Long());
  entry.Level = in.Word();
  entry.Speed = static_cast<int16_t>(in.Word());
  return entry;
}

template <size_t Capacity>
ScoreEntry<Capacity> PlaceholderEntry(std::string_view placeholderName) {
  ScoreEntry<Capacity> entry;
  entry.Name.Assign(placeholderName);
  return entry;
}

// A file longer than ten records loads its first ten; a shorter one stops the program at the read.
template <size_t Capacity>
void AccessTable(ScoreTable<Capacity>& table, const TableFile& tableFile, FileOperation operation) {
  RecordFile file(tableFile.File.Name, RecordSize<Capacity>, tableFile.File.Segment);
  if (operation == FileOperation::Load) {
    file.OpenForReading();
    RecordBytes<Capacity> bytes{};
    for (int place = 1; place <= TablePlaces; ++place) {
      file.Read(bytes);
      table[place] = DecodeEntry<Capacity>(bytes);
    }
  } else {
    file.Create();
    if (operation == FileOperation::Create)
      std::fill(table.begin() + 1, table.end(), PlaceholderEntry<Capacity>(tableFile.PlaceholderName));
    for (int place = 1; place <= TablePlaces; ++place) file.Write(EncodeEntry(table[place]));
  }
  file.Close();
}

// Whether the file holds exactly what a save of the table would write. A pass that changes nothing
// (names readable already, or scrambled already) then writes nothing, and a start on a full disk or
// in a read-only data directory still works.
template <size_t Capacity>
bool FileHoldsTable(const ScoreTable<Capacity>& table, const TableFile& tableFile) {
  std::ifstream file(PathOf(FileKind::Data, tableFile.File.Name), std::ios::binary);
  for (int place = 1; place <= TablePlaces; ++place) {
    RecordBytes<Capacity> onDisk{};
    if (!file.read(reinterpret_cast<char*>(onDisk.data()), onDisk.size()) || onDisk != EncodeEntry(table[place]))
      return false;
  }
  return file.peek() == std::ifstream::traits_type::eof();
}

// Empty places and the rare result of nothing stay readable in the file at all times.
template <size_t Capacity>
bool KeepsPlainName(const ScoreEntry<Capacity>& entry, std::string_view placeholderName) {
  return entry.Score == 0 || entry.Name == placeholderName;
}

// Only a damaged file holds a code that divides to something outside 0..255.
uint8_t CharacterFromCode(int16_t code) {
  long character = std::lround(static_cast<double>(code) / ScrambleFactor);
  return static_cast<uint8_t>(std::clamp(character, 0L, 255L));
}

template <size_t Capacity>
std::string NameFromCodes(const ScoreEntry<Capacity>& entry) {
  int count = std::clamp<int>(entry.NameLength, 0, static_cast<int>(Capacity));
  std::string name;
  for (int j = 1; j <= count; ++j) name.push_back(static_cast<char>(CharacterFromCode(entry.NameCodes[j])));
  return name;
}

// Spaces beside codes of another name. A copy that could not see the others (no lock file beside the
// table, or an earlier version of the program) may leave after the last of them has scrambled the
// names; scrambled again, they would be lost for good.
template <size_t Capacity>
bool IsScrambled(const ScoreEntry<Capacity>& entry) {
  const auto name = entry.Name.Chars.begin();
  return std::all_of(name, name + entry.Name.Size(), [](uint8_t c) { return c == ' '; }) &&
         NameFromCodes(entry) != entry.Name.Text();
}

// The length byte stays, so the file shows a name of the right length made of spaces.
template <size_t Capacity>
void ScrambleEntry(ScoreEntry<Capacity>& entry, std::string_view placeholderName) {
  if (KeepsPlainName(entry, placeholderName) || IsScrambled(entry)) return;
  DeriveNameCodes(entry);
  std::fill_n(entry.Name.Chars.begin(), entry.Name.Size(), uint8_t{' '});
}

// The codes stay beside the rebuilt name, so a start and an exit without a game in between write
// the files as they were.
template <size_t Capacity>
void RebuildName(ScoreEntry<Capacity>& entry, std::string_view placeholderName) {
  if (KeepsPlainName(entry, placeholderName)) return;
  entry.Name.Assign(NameFromCodes(entry));
}

// Each place goes through the working record and back, so afterwards that record holds place 10.
template <size_t Capacity>
void PassOverTable(ScoreTable<Capacity>& table, ScoreEntry<Capacity>& working, std::string_view placeholderName,
                   void (*process)(ScoreEntry<Capacity>&, std::string_view)) {
  for (int place = 1; place <= TablePlaces; ++place) {
    working = table[place];
    process(working, placeholderName);
    table[place] = working;
  }
}

enum class SessionStep { Begin, End };

// The names are rebuilt by the first copy that starts and scrambled by the last that leaves; a copy
// that starts while another runs finds them readable, one that leaves while another runs leaves them
// so. A pass over names in the other form would lose them for good. The test and the pass run under
// the table's change lock, so that no other copy starts, leaves or saves the table in between.
template <size_t Capacity>
void PassIfAlone(TableSessions& sessions, LockWait& wait, ScoreTable<Capacity>& table, ScoreEntry<Capacity>& working,
                 const TableFile& tableFile, SessionStep step) {
  DataFileLock change(tableFile.File.Name, DataFileLock::Use::Change, wait);
  if (change.GivenUp()) return;
  SessionLock& session = sessions.*tableFile.Session;
  if (step == SessionStep::Begin ? !session.Begin(change) : !session.End(change)) return;
  AccessTable(table, tableFile, FileOperation::Load);
  PassOverTable(table, working, tableFile.PlaceholderName,
                step == SessionStep::Begin ? RebuildName<Capacity> : ScrambleEntry<Capacity>);
  if (!FileHoldsTable(table, tableFile)) AccessTable(table, tableFile, FileOperation::Save);
}

}  // namespace

void LoadHighScores(ScoreTables& scores) { AccessTable(scores.HighScores, HighScoreTable, FileOperation::Load); }
void SaveHighScores(ScoreTables& scores) { AccessTable(scores.HighScores, HighScoreTable, FileOperation::Save); }
void CreateHighScores(ScoreTables& scores) {
  AccessTable(scores.HighScores, HighScoreTable, FileOperation::Create);
}

void LoadTeamScores(ScoreTables& scores) { AccessTable(scores.TeamScores, TeamScoreTable, FileOperation::Load); }
void SaveTeamScores(ScoreTables& scores) { AccessTable(scores.TeamScores, TeamScoreTable, FileOperation::Save); }
void CreateTeamScores(ScoreTables& scores) {
  AccessTable(scores.TeamScores, TeamScoreTable, FileOperation::Create);
}

void UnscrambleNames(ScoreTables& scores, TableSessions& sessions, LockWait& wait) {
  PassIfAlone(sessions, wait, scores.HighScores, scores.Player1Entry, HighScoreTable, SessionStep::Begin);
  PassIfAlone(sessions, wait, scores.TeamScores, scores.TeamEntry, TeamScoreTable, SessionStep::Begin);
}

void ScrambleNames(ScoreTables& scores, TableSessions& sessions, LockWait& wait) {
  PassIfAlone(sessions, wait, scores.HighScores, scores.Player1Entry, HighScoreTable, SessionStep::End);
  PassIfAlone(sessions, wait, scores.TeamScores, scores.TeamEntry, TeamScoreTable, SessionStep::End);
}

}  // namespace zz
