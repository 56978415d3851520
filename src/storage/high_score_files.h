// The two high-score tables, their files, and the scrambling of names while the program is not running.
#pragma once

#include <array>
#include <cstdint>

#include "platform/short_string.h"

namespace zz {

struct Program;

inline constexpr int TablePlaces = 10;
inline constexpr size_t PlayerNameCapacity = 15;
inline constexpr size_t TeamNameCapacity = 33;
inline constexpr size_t HighScoreRecordSize = 56;
inline constexpr size_t TeamScoreRecordSize = 110;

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

struct ScoreTables {
  std::array<HighScoreEntry, TablePlaces + 1> HighScores{};  // places 1..10
  std::array<TeamScoreEntry, TablePlaces + 1> TeamScores{};  // places 1..10
  HighScoreEntry Player1Entry;
  HighScoreEntry Player2Entry;
  TeamScoreEntry TeamEntry;
};

void LoadHighScores(Program& program);
void SaveHighScores(Program& program);
void CreateHighScores(Program& program);
void LoadTeamScores(Program& program);
void SaveTeamScores(Program& program);
void CreateTeamScores(Program& program);
void UnscrambleNames(Program& program);
void ScrambleNames(Program& program);

}  // namespace zz
