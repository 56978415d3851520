// The program's data files and the place a runtime error gives for each: the segment half of
// SSSS:OOOO tells the file (the record file adds the offset, which tells the step).
#pragma once

#include <cstdint>

namespace zz {

struct DataFile {
  const char* Name;
  uint16_t Segment;
};

inline constexpr DataFile HighScoreFile{"records.dat", 0x0200};
inline constexpr DataFile TeamScoreFile{"records2.dat", 0x0201};
inline constexpr DataFile SettingsFile{"data.ini", 0x0400};

// Colour profile n is "usern.dat" at 030nh; level file n is "Level.nnn" at 01nnh.
constexpr uint16_t ProfileFileSegment(int profile) { return static_cast<uint16_t>(0x0300 + profile); }
constexpr uint16_t LevelFileSegment(int level) { return static_cast<uint16_t>(0x0100 + level); }

}  // namespace zz
