#include "programs/player_start.h"

#include <span>

#include "startup/data_files.h"

namespace zz {

std::optional<int> ReadCommandLine(int argc, char** argv, const ProgramFile& program, PlayerStart& start) {
  start.Line = ParseCommandLine(std::span<const char* const>(argv + 1, argv + argc), program.Given);
  start.Files = LocateFiles(CurrentSurroundings(program.LevelsFromProgram, ZZ_INSTALLED_LEVELS));
  return AnswerCommandLine(start.Line, start.Files, stdout, stderr);
}

std::optional<int> PrepareSession(PlayerStart& start) {
  if (std::string problem = CreateDataDirectory(start.Files); !problem.empty()) {
    std::fprintf(stderr, "zickzack: Das Datenverzeichnis lässt sich nicht anlegen: %s\n", problem.c_str());
    return 1;
  }
  UseFileLocations(start.Files);
  try {
    if (!start.Line.RecordTo.empty()) start.Recorder.emplace(start.Line.RecordTo, start.Files);
  } catch (const RecordingError& error) {
    std::fprintf(stderr, "zickzack: %s\n", error.what());
    return 1;
  }
  return std::nullopt;
}

}  // namespace zz
