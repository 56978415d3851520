#include "startup/data_files.h"

#include "game/level_set.h"
#include "platform/cp437.h"
#include "platform/file_locations.h"
#include "platform/record_file.h"
#include "startup/delay.h"
#include "startup/program.h"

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
  return FindFileLocations(LevelFileNames(), surroundings);
}

bool FileExists(const std::string& name) { return name.size() <= 255 && CanOpenForUpdate(name); }

namespace {

void CreateMissingDataFiles(Program& program) {
  if (!FileExists("records.dat")) CreateHighScores(program);
  if (!FileExists("records2.dat")) CreateTeamScores(program);
  for (uint8_t profile = 0; profile < ProfileCount; ++profile)
    if (!FileExists(ProfileFileName(profile))) CreateDefaultProfile(program, profile);
  if (!FileExists("data.ini")) CreateDefaultSettings(program);
}

void ShowMissingLevelsMessage(Program& program) {
  Console& console = program.console;
  ResetScreen(program, 0, 15);
  console.GotoXY(15, 12);
  console.WriteLine("LEVEL-Dateien nicht im Verzeichnis der EXE-Datei!"_cp);
  SetCursorVisible(program, false);
  WaitUnits(program, 3000);
  console.ClearWindow();
  SetCursorVisible(program, true);
  ResetScreen(program, 0, 7);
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
