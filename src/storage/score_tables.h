// The two high-score tables in memory: their entries, their places and the working records of a game.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/short_string.h"

namespace zz {

inline constexpr int TablePlaces = 10;
inline constexpr size_t PlayerNameCapacity = 15;
inline constexpr size_t TeamNameCapacity = 33;
inline constexpr size_t HighScoreRecordSize = 56;
inline constexpr size_t TeamScoreRecordSize = 110;

// The names of places nobody has reached yet.
inline constexpr std::string_view PlayerPlaceholderName = "--------------";                     // 14 dashes
inline constexpr std::string_view TeamPlaceholderName = "---------------------------------";  // 33 dashes

// Each character of a name is kept in the file as its code times this factor while the program is not
// running. Any character code times the factor must fit a signed 16-bit word.
inline constexpr int16_t ScrambleFactor = 97;
static_assert(ScrambleFactor > 0 && 255 * ScrambleFactor <= INT16_MAX);

template <size_t Capacity>
struct ScoreEntry {
  ShortString<Capacity> Name;
  std::array<int16_t, Capacity + 1> NameCodes{};  // index 1..Capacity; index 0 unused
  int16_t NameLength = 0;
  int32_t Score = 0;
  uint16_t Level = 0;
  int16_t Speed = 0;
};

using HighScoreEntry = ScoreEntry<PlayerNameCapacity>;
using TeamScoreEntry = ScoreEntry<TeamNameCapacity>;

// Places 1..10, place 1 the best; index 0 unused.
template <size_t Capacity>
using ScoreTable = std::array<ScoreEntry<Capacity>, TablePlaces + 1>;

struct ScoreTables {
  ScoreTable<PlayerNameCapacity> HighScores{};
  ScoreTable<TeamNameCapacity> TeamScores{};
  HighScoreEntry Player1Entry;
  HighScoreEntry Player2Entry;
  TeamScoreEntry TeamEntry;
};

// NameLength := the name's length, NameCodes[1..NameLength] := its character codes times the scramble
// factor; later words keep their values. Done whenever an entry enters a table and when names are
// scrambled, so that the codes in a file always rebuild the name beside them.
template <size_t Capacity>
void DeriveNameCodes(ScoreEntry<Capacity>& entry) {
  entry.NameLength = static_cast<int16_t>(entry.Name.Size());
  for (size_t j = 1; j <= entry.Name.Size(); ++j)
    entry.NameCodes[j] = static_cast<int16_t>(entry.Name.Chars[j - 1] * ScrambleFactor);
}

}  // namespace zz
