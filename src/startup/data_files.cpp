/*
 * Names the program's files, finds the directories they live in, and checks them at start-up. The
 * two name lists serve the directory search as well as recording and replay, so a change to either
 * reaches all three. CheckDataFiles probes the level files, then creates the data files that are
 * missing, and only after that reports a missing level. DelayFactor must be set before it runs,
 * because the message waits by it.
 */
#include "startup/data_files.h"

#include "game/level_set.h"
#include "platform/colours.h"
#include "platform/cp437.h"
#include "platform/file_locations.h"
#include "platform/record_file.h"
#include "startup/program.h"
#include "storage/colour_profiles.h"
#include "storage/file_places.h"
#include "storage/high_score_files.h"
#include "timing/delay.h"

namespace zz {

std::vector<std::string> DataFileNames() {
  std::vector<std::string> names{"records.dat", "records2.dat"};
  for (uint8_t profile = 0; profile < ProfileCount; ++profile) names.push_back(ProfileFileName(profile));
  names.push_back("data.ini");
  return names;
}

std::vector<std::string> LevelFileNames() {
  std::vector<std::string> names;
  for (int level = 1; level <= LevelCount; ++level) names.push_back(LevelFileName(level));
  return names;
}

FileLocations LocateFiles(const ProcessSurroundings& surroundings) {
  return FindFileLocations(LevelFileNames(), DataFileNames(), surroundings);
}

bool FileExists(const std::string& name) { return name.size() <= 255 && CanOpenForUpdate(name); }

namespace {

// Creating a profile also puts its colours into program.colours. With all three files missing, the
// colours of profile 2 stay active until RunProgram loads the settings and the chosen profile.
void CreateMissingDataFiles(Program& program) {
  if (!FileExists(HighScoreFile.Name)) CreateHighScores(program.scores);
  if (!FileExists(TeamScoreFile.Name)) CreateTeamScores(program.scores);
  for (uint8_t profile = 0; profile < ProfileCount; ++profile)
    if (!FileExists(ProfileFileName(profile))) CreateDefaultProfile(program.colours, profile);
  if (!FileExists(SettingsFile.Name)) CreateDefaultSettings(program.colours);
}

void ShowMissingLevelsMessage(Program& program) {
  Console& console = program.console;
  ResetScreen(program, Colour::Black, Colour::White);
  console.GotoXY(15, 12);
  constexpr std::string_view message = "LEVEL-Dateien nicht im Verzeichnis der EXE-Datei!"_cp;
  console.WriteLine(message);
  // The screen is cleared after the wait, so the text is also left with the machine; when the game
  // ran in a window, it is printed once that has closed.
  program.machine.LeaveMessage(message);
  SetCursorVisible(program, false);
  WaitUnits(program.machine, program.DelayFactor, 3000);
  console.ClearWindow();
  SetCursorVisible(program, true);
  ResetScreen(program, Colour::Black, Colour::LightGrey);
}

}  // namespace

bool CheckDataFiles(Program& program) {
  bool levelMissing = false;
  // Level files are only ever read, so reading is all they must allow.
  for (int level = 1; level <= LevelCount; ++level)
    if (!IsReadableFile(PathOf(FileKind::Level, LevelFileName(level)))) levelMissing = true;
  CreateMissingDataFiles(program);
  if (!levelMissing) return true;
  ShowMissingLevelsMessage(program);
  return false;
}

}  // namespace zz
