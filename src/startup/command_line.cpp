#include "startup/command_line.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <string_view>

#include "platform/error_texts.h"

namespace zz {

namespace {

void Refuse(CommandLine& line, std::string problem) {
  line.Do = CommandLine::Action::Refuse;
  line.Problem = std::move(problem);
}

std::string Quoted(std::string_view text) { return "»" + std::string(text) + "«"; }

void TakeSpeed(CommandLine& line, std::string_view text) {
  int speed = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), speed);
  if (error != std::errc() || end != text.data() + text.size() || speed < 1 || speed > 100)
    return Refuse(line, "»--speed« braucht eine Zahl von 1 bis 100, nicht " + Quoted(text));
  line.ReplaySpeed = speed;
}

// An empty name names no file: taken, it would read as the option not given at all.
void TakeFile(CommandLine& line, std::string_view option, std::string& into, std::string_view file) {
  if (file.empty()) return Refuse(line, Quoted(option) + " braucht einen Dateinamen");
  into = file;
}

// Options that only make sense together, or not at all together.
void CheckCombination(CommandLine& line) {
  if (line.Do != CommandLine::Action::Play) return;
  if (line.ReplaySpeed && line.ReplayFrom.empty()) return Refuse(line, "»--speed« gilt nur mit »--replay«");
  if (line.ReplayFrom.empty()) return;
  if (!line.RecordTo.empty()) return Refuse(line, "»--record« und »--replay« gehen nicht zusammen");
  if (line.Window) return Refuse(line, "»--replay« zeigt die Aufnahme im Terminal, nicht mit »--window«");
  if (line.Quick) return Refuse(line, "»--quick« gilt nicht mit »--replay«: wie sie begann, sagt die Aufnahme");
}

struct Option {
  std::string_view Name;
  std::string_view Short;     // the one-letter spelling ("-h"), as the conventions have it; may be empty
  std::string_view Argument;  // how the help names its argument; empty for an option without one
  std::string_view Help;      // one line of the help, in German
  // Takes the option and its argument into `line`; an unusable argument makes it Refuse.
  void (*Take)(CommandLine& line, std::string_view argument);
};

// A new option is a row here (its help line and usage follow from it) and, if it carries a choice,
// a field of CommandLine.
constexpr Option Options[] = {
    {"--quick", "", "", "ohne die Zeitmessung beim Start (sonst etwa 14 Sekunden)",
     [](CommandLine& line, std::string_view) { line.Quick = true; }},
    {"--window", "", "", "im eigenen Fenster statt im Terminal",
     [](CommandLine& line, std::string_view) { line.Window = true; }},
    {"--help", "-h", "", "zeigt diese Hilfe",
     [](CommandLine& line, std::string_view) { line.Do = CommandLine::Action::ShowHelp; }},
    {"--version", "-V", "", "zeigt Name und Version",
     [](CommandLine& line, std::string_view) { line.Do = CommandLine::Action::ShowVersion; }},
    {"--record", "", "DATEI", "zeichnet die Sitzung in DATEI auf (zum Wiedersehen, für Fehlerberichte)",
     [](CommandLine& line, std::string_view file) { TakeFile(line, "--record", line.RecordTo, file); }},
    {"--replay", "", "DATEI", "spielt eine Aufnahme ab (Leertaste hält an, Esc beendet)",
     [](CommandLine& line, std::string_view file) { TakeFile(line, "--replay", line.ReplayFrom, file); }},
    {"--speed", "", "N", "spielt die Aufnahme N-mal so schnell ab (1 bis 100)", TakeSpeed},
};

constexpr size_t HelpColumn = 26;

const Option* FindOption(std::string_view name) {
  for (const Option& option : Options)
    if (option.Name == name || (!option.Short.empty() && option.Short == name)) return &option;
  return nullptr;
}

std::string OptionWithArgument(const Option& option) {
  std::string text(option.Name);
  if (!option.Argument.empty()) text += " " + std::string(option.Argument);
  return text;
}

// "--name", "--name=value" or the short "-n"; the value of an option that takes one may also be the
// next argument.
void TakeArgument(CommandLine& line, std::span<const char* const> arguments, size_t& next) {
  std::string_view word = arguments[next++];
  size_t equals = word.find('=');
  std::string_view name = word.substr(0, equals);
  const Option* option = word.starts_with("-") ? FindOption(name) : nullptr;
  if (!option) return Refuse(line, "unbekannte Option " + Quoted(word));
  if (option->Argument.empty()) {
    if (equals != std::string_view::npos) return Refuse(line, Quoted(name) + " nimmt kein Argument");
    return option->Take(line, {});
  }
  if (equals != std::string_view::npos) return option->Take(line, word.substr(equals + 1));
  if (next == arguments.size()) return Refuse(line, Quoted(name) + " braucht ein Argument");
  option->Take(line, arguments[next++]);
}

std::string ShownPath(const std::filesystem::path& directory) { return ShownDirectory(directory).string(); }

}  // namespace

CommandLine ParseCommandLine(std::span<const char* const> arguments, CommandLine given) {
  CommandLine line = std::move(given);
  size_t next = 0;
  while (next < arguments.size() && line.Do == CommandLine::Action::Play) TakeArgument(line, arguments, next);
  CheckCombination(line);
  return line;
}

std::string UsageLine() {
  std::string usage = "Aufruf: zickzack";
  for (const Option& option : Options) usage += " [" + OptionWithArgument(option) + "]";
  return usage + "\n";
}

std::string HelpText(const FileLocations& files) {
  std::string text = UsageLine();
  text +=
      "ZickZack, das Wurmspiel für den Textbildschirm von 80 × 25 Zeichen: ein oder zwei Würmer\n"
      "laufen durch 17 Level und müssen die Ziffern 1 bis 9 der Reihe nach überlaufen.\n"
      "\n"
      "Optionen:\n";
  for (const Option& option : Options) {
    std::string left = "  " + (option.Short.empty() ? "    " : std::string(option.Short) + ", ") +
                       OptionWithArgument(option);
    left.resize(std::max(left.size() + 1, HelpColumn), ' ');
    text += left + std::string(option.Help) + "\n";
  }
  text +=
      "\n"
      "Tasten:\n"
      "  Hauptmenü           S Spielen, B Bestenliste, O Optionen, P Passwort, A Anleitung,\n"
      "                      V Verlassen; oder ein Klick mit der linken Maustaste\n"
      "  Spiel               Pfeiltasten lenken Wurm 1, W A S D Wurm 2; die Leertaste beginnt\n"
      "                      ein Level; Esc hält an (A bricht das Spiel ab, W geht weiter)\n"
      "  Bestenliste,        Pfeiltasten blättern um; Enter oder die rechte Maustaste führt\n"
      "  Anleitung           zurück ins Hauptmenü\n"
      "  Strg+C              beendet das Programm sofort\n"
      "\n"
      "Dateien:\n"
      "  Level-Dateien Level.001 bis Level.017:  " + ShownPath(files.LevelDirectory) + "\n"
      "  Bestenlisten und Einstellungen:         " + ShownPath(files.DataDirectory) + "\n"
      "  Wer ZickZack in einem Verzeichnis mit allen 17 Level-Dateien startet, spielt dort: dann\n"
      "  liegen auch Bestenlisten und Einstellungen in diesem Verzeichnis.\n";
  return text;
}

std::string ProgramVersion() { return ZZ_VERSION; }

// As GNU programs say it: the name and version, then the copyright and the licence in short.
std::string VersionText() {
  return "ZickZack " + ProgramVersion() +
         "\n"
         "Copyright (C) The ZickZack developers.\n"
         "Lizenz: MIT (Expat) <https://spdx.org/licenses/MIT.html>.\n"
         "Die Zeichen der Fenster-Anzeige stammen aus den VGA-Konsolenschriften von console-setup.\n"
         "Dies ist freie Software: Sie dürfen sie ändern und weitergeben. Es gibt KEINE GARANTIE.\n";
}

namespace {

// An answer that did not reach its reader (a full disk, a closed pipe) is a failure, as GNU programs
// have it: the reader would take what little arrived for all of it.
int Answer(const std::string& text, std::FILE* out, std::FILE* err) {
  std::fputs(text.c_str(), out);
  if (std::fflush(out) == 0 && !std::ferror(out)) return 0;
  const int error = errno;
  std::fprintf(err, "zickzack: Fehler beim Schreiben: %s\n", ErrorText(error).c_str());
  return 1;
}

}  // namespace

std::optional<int> AnswerCommandLine(const CommandLine& line, const FileLocations& files, std::FILE* out,
                                     std::FILE* err) {
  switch (line.Do) {
    case CommandLine::Action::Play: return std::nullopt;
    case CommandLine::Action::ShowHelp: return Answer(HelpText(files), out, err);
    case CommandLine::Action::ShowVersion: return Answer(VersionText(), out, err);
    case CommandLine::Action::Refuse:
      std::fprintf(err, "zickzack: %s\n%s", line.Problem.c_str(), UsageLine().c_str());
      return 2;
  }
  return 2;
}

}  // namespace zz
