/*
 * Takes a player's program from its arguments to its exit status. ReadCommandLine and
 * PrepareSession fill one PlayerStart and return a status only when the program should stop there.
 * PlayOnHost then hands that PlayerStart's recorder, files and delay to PlayLive and prints what
 * came back.
 */
#include "programs/player_start.h"

#include <cstdio>
#include <span>

#include "platform/cp437.h"
#include "platform/ending_signals.h"
#include "platform/file_locks.h"
#include "startup/data_files.h"

namespace zz {

std::optional<int> ReadCommandLine(int argc, char** argv, const ProgramFile& program, PlayerStart& start) {
  start.Line = ParseCommandLine(std::span<const char* const>(argv + 1, argv + argc), program.Given);
  start.Files = LocateFiles(CurrentSurroundings(program.LevelsFromProgram, ZZ_INSTALLED_LEVELS));
  // The files are located first because the answer is given from them too.
  return AnswerCommandLine(start.Line, start.Files, stdout, stderr);
}

std::optional<int> PrepareSession(PlayerStart& start) {
  if (start.Files.NoDataDirectory) {
    std::fputs(
        "zickzack: Es gibt kein Verzeichnis für die Bestenlisten und Einstellungen: weder XDG_DATA_HOME\n"
        "noch HOME (noch das Benutzerkonto) nennt ein absolutes Verzeichnis. Setzen Sie HOME oder\n"
        "XDG_DATA_HOME, oder starten Sie das Spiel in einem Verzeichnis mit den LEVEL-Dateien, in dem es\n"
        "schreiben darf.\n",
        stderr);
    return 1;
  }
  // An empty text means success; otherwise it holds the reason to show.
  if (std::string problem = CreateDataDirectory(start.Files); !problem.empty()) {
    std::fprintf(stderr, "zickzack: Das Datenverzeichnis lässt sich nicht anlegen: %s\n", problem.c_str());
    return 1;
  }
  UseFileLocations(start.Files);
  try {
    // The recorder only checks the name here. The file is opened in SessionRecorder::Start, after
    // the host has opened, so a display that fails to open leaves an earlier recording as it was.
    if (!start.Line.RecordTo.empty()) start.Recorder.emplace(start.Line.RecordTo, start.Files);
  } catch (const RecordingError& error) {
    std::fprintf(stderr, "zickzack: %s\n", error.what());
    return 1;
  }
  return std::nullopt;
}

int PlayOnHost(PlayerStart& start, const OpenLiveHost& open, LeftWords left) {
  // From here to the end of the process a signal ends the program in its orderly way, also one that
  // comes after the program's last look at its input (during the final save, say).
  CatchEndingSignals();
  // PlayLive has destroyed its host by the time it returns, so the texts below are printed after
  // the display is given back. The recorder stays owned by start.
  const SessionEnd end = PlayLive(open, start.Recorder ? &*start.Recorder : nullptr, start.Files, start.Delay());
  if (!end.Failure.empty()) std::fprintf(stderr, "zickzack: %s\n", end.Failure.c_str());
  if (!end.Left.empty()) {
    // The words come as CP437 bytes from the emulated screen and are converted to UTF-8 before
    // printing.
    const std::string words = Utf8FromCp437(end.Left);
    if (left == LeftWords::AsNote) std::fprintf(stderr, "zickzack: %s\n", words.c_str());
    else std::puts(words.c_str());
  }
  std::fputs(end.Message.c_str(), stdout);
  if (!end.Unrecorded.empty()) std::fprintf(stderr, "zickzack: %s\n", end.Unrecorded.c_str());
  for (const std::string& file : UnusableLockFiles())
    std::fprintf(stderr,
                 "zickzack: Die Sperrdatei %s ist keine gewöhnliche lesbare Datei; andere gleichzeitig "
                 "laufende ZickZack waren so nicht zu sehen.\n",
                 file.c_str());
  return StatusAtExit(end.Status);
}

}  // namespace zz
