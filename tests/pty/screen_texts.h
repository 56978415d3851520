// Texts of the program's screens that the end-to-end tests and the benchmarks look for.
#pragma once

namespace zz::test {

inline constexpr const char* CalibrationText = "Prüfe Prozessorleistung für Delays!!!";  // at (22, 10)
inline constexpr const char* PleaseWait = "Bitte warten...";                          // at (33, 15)
inline constexpr const char* Welcome = "!!! HERZLICH WILLKOMMEN BEIM MEGA-WURM-SPIEL !!!";  // at (16, 3)
// The banner's last row, the last the main menu draws: where it shows, the whole menu does.
inline constexpr const char* BannerLastRow = "ZZZZZ  III   CCCC  K   K  ZZZZZ  A   A   CCCC  K   K";  // at (14, 12)
inline constexpr const char* MissingLevels = "LEVEL-Dateien nicht im Verzeichnis der EXE-Datei!";  // at (15, 12)

inline constexpr const char* SettingsTitle = "SPIEL-EINSTELLUNGEN";                        // at (31, 4)
inline constexpr const char* StartPrompt = "*****   MIT <ENTER> GEHT'S LOS!!!   *****";  // at (20, 21)
inline constexpr const char* PauseMessage = "<A> »Abbrechen   <W> »Weiter";             // a message box

}  // namespace zz::test
