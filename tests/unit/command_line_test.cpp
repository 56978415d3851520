// The command line: what each argument asks for, and the answers that come without a game.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "startup/command_line.h"

namespace zz {
namespace {

using Action = CommandLine::Action;

// Takes the arguments without a program name in front: an empty list is a start without options.
CommandLine Parse(std::vector<const char*> arguments) { return ParseCommandLine(arguments); }

TEST(CommandLineTest, EachArgumentAsksForItsAction) {
  struct Case {
    std::vector<const char*> Arguments;
    Action Do;
    bool Quick;
    const char* Problem;
    // Has a default so that rows which do not concern the window can leave it out.
    bool Window = false;
  };
  // Reading goes from left to right and ends at help, version or the first mistake, and what came
  // before is kept: "--quick --version" has Quick set, "-V --quick" has not. Short options cannot
  // be joined, so "-hV" is unknown as a whole, while "-h=1" is recognised as -h with an argument
  // it does not take. Names are compared with their case, which is why "-v" and "--Quick" are
  // refused.
  const Case cases[] = {
      {{}, Action::Play, false, ""},
      {{"--quick"}, Action::Play, true, ""},
      {{"--quick", "--quick"}, Action::Play, true, ""},
      {{"--help"}, Action::ShowHelp, false, ""},
      {{"-h"}, Action::ShowHelp, false, ""},
      {{"--version"}, Action::ShowVersion, false, ""},
      {{"-V"}, Action::ShowVersion, false, ""},
      {{"-V", "--quick"}, Action::ShowVersion, false, ""},
      {{"-v"}, Action::Refuse, false, "unbekannte Option »-v«"},
      {{"-h=1"}, Action::Refuse, false, "»-h« nimmt kein Argument"},
      {{"-hV"}, Action::Refuse, false, "unbekannte Option »-hV«"},
      {{"--quick", "--version"}, Action::ShowVersion, true, ""},
      {{"--help", "--bogus"}, Action::ShowHelp, false, ""},  // reading ends at --help
      {{"--bogus", "--help"}, Action::Refuse, false, "unbekannte Option »--bogus«"},
      {{"-q"}, Action::Refuse, false, "unbekannte Option »-q«"},
      {{"quick"}, Action::Refuse, false, "unbekannte Option »quick«"},
      {{"--Quick"}, Action::Refuse, false, "unbekannte Option »--Quick«"},
      {{"--quick=1"}, Action::Refuse, false, "»--quick« nimmt kein Argument"},
      {{"--"}, Action::Refuse, false, "unbekannte Option »--«"},
      {{"--window"}, Action::Play, false, "", true},
      {{"--window", "--quick"}, Action::Play, true, "", true},
      {{"--window=1"}, Action::Refuse, false, "»--window« nimmt kein Argument"},
  };
  for (const Case& c : cases) {
    // The arguments joined by blanks go into the failure message, as the loop alone would not tell
    // which row failed.
    std::string shown;
    for (const char* argument : c.Arguments) shown += std::string(argument) + " ";
    CommandLine line = Parse(c.Arguments);
    EXPECT_EQ(line.Do, c.Do) << shown;
    EXPECT_EQ(line.Quick, c.Quick) << shown;
    EXPECT_EQ(line.Problem, c.Problem) << shown;
    EXPECT_EQ(line.Window, c.Window) << shown;
  }
}

TEST(CommandLineTest, RecordReplayAndSpeedTakeTheirArgumentsAndGoTogetherOnlyAsTheyCan) {
  struct Case {
    std::vector<const char*> Arguments;
    const char* RecordTo;
    const char* ReplayFrom;
    // Empty when no speed was given and also when the given one was refused.
    std::optional<int> Speed;
    const char* Problem;
  };
  // Values are stored as they are read, and whether the options fit together is judged apart from
  // that. So "--speed=100 --replay=x" is accepted in this order too, "--speed 4" alone is refused
  // with 4 still stored, and "--replay x --record y" is refused with both names kept. A speed
  // outside 1 to 100, or with letters after it as in "2x", is not stored, but the replay name read
  // before it stays. An argument may follow after "=" or as the next word, blanks included.
  const Case cases[] = {
      {{"--record", "game.zzrec"}, "game.zzrec", "", std::nullopt, ""},
      {{"--quick", "--record=a b.zzrec"}, "a b.zzrec", "", std::nullopt, ""},
      {{"--replay", "game.zzrec"}, "", "game.zzrec", std::nullopt, ""},
      {{"--replay", "game.zzrec", "--speed", "4"}, "", "game.zzrec", 4, ""},
      {{"--speed=100", "--replay=x"}, "", "x", 100, ""},
      {{"--replay", "x", "--speed", "1"}, "", "x", 1, ""},
      {{"--replay", "x", "--speed", "101"}, "", "x", std::nullopt, "»--speed« braucht eine Zahl von 1 bis 100, nicht »101«"},
      {{"--record"}, "", "", std::nullopt, "»--record« braucht ein Argument"},
      // An empty name names no file: refused, however it was given, and whatever follows.
      {{"--record", ""}, "", "", std::nullopt, "»--record« braucht einen Dateinamen"},
      {{"--replay="}, "", "", std::nullopt, "»--replay« braucht einen Dateinamen"},
      {{"--replay", ""}, "", "", std::nullopt, "»--replay« braucht einen Dateinamen"},
      {{"--replay", "", "--record", "x"}, "", "", std::nullopt, "»--replay« braucht einen Dateinamen"},
      {{"--record=", "--quick"}, "", "", std::nullopt, "»--record« braucht einen Dateinamen"},
      {{"--speed", "4"}, "", "", 4, "»--speed« gilt nur mit »--replay«"},
      {{"--replay", "x", "--speed", "0"}, "", "x", std::nullopt, "»--speed« braucht eine Zahl von 1 bis 100, nicht »0«"},
      {{"--replay", "x", "--speed", "2x"}, "", "x", std::nullopt, "»--speed« braucht eine Zahl von 1 bis 100, nicht »2x«"},
      {{"--replay", "x", "--record", "y"}, "y", "x", std::nullopt, "»--record« und »--replay« gehen nicht zusammen"},
      {{"--quick", "--replay", "x"}, "", "x", std::nullopt,
       "»--quick« gilt nicht mit »--replay«: wie sie begann, sagt die Aufnahme"},
      {{"--window", "--record", "w.zzrec"}, "w.zzrec", "", std::nullopt, ""},
      {{"--window", "--replay", "x"}, "", "x", std::nullopt,
       "»--replay« zeigt die Aufnahme im Terminal, nicht mit »--window«"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const char* argument : c.Arguments) shown += std::string(argument) + " ";
    CommandLine line = Parse(c.Arguments);
    // Looks at the first character of the expected text: a row that expects a problem must be
    // refused, the others must lead to play.
    EXPECT_EQ(line.Do, *c.Problem ? Action::Refuse : Action::Play) << shown;
    EXPECT_EQ(line.RecordTo, c.RecordTo) << shown;
    EXPECT_EQ(line.ReplayFrom, c.ReplayFrom) << shown;
    // Compares two optionals, so a row without a speed fails if any number was stored, and a row
    // with one fails if none was.
    EXPECT_EQ(line.ReplaySpeed, c.Speed) << shown;
    EXPECT_EQ(line.Problem, c.Problem) << shown;
  }
}

// What AnswerCommandLine prints on standard output and standard error, and its exit status.
struct Answer {
  // Empty when the command line asks for a game: there is nothing to answer and the caller goes on
  // to play.
  std::optional<int> Status;
  std::string Out;
  std::string Err;
};

// Reads a stream from its start and closes it, so the caller must not use it afterwards. Closing
// also deletes the file, as tmpfile made it.
std::string ReadBack(std::FILE* file) {
  std::string text;
  // The writes left the position at the end, where nothing could be read.
  std::rewind(file);
  // The character stays an int until it is added, which keeps a byte of 255 apart from EOF.
  for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) text += static_cast<char>(c);
  std::fclose(file);
  return text;
}

// Runs parsing and answering together. Temporary files take the place of standard output and
// standard error, so a test can check that a text went to the right one and that the other stayed
// empty.
Answer AnswerFor(std::vector<const char*> arguments, const FileLocations& files = {}) {
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  Answer answer;
  answer.Status = AnswerCommandLine(Parse(arguments), files, out, err);
  answer.Out = ReadBack(out);
  answer.Err = ReadBack(err);
  return answer;
}

TEST(CommandLineTest, HelpNamesTheOptionsTheKeysAndWhereTheFilesAre) {
  // The first location is that of the levels, the second that of the settings. Two different paths
  // show up a mix-up of the two.
  Answer answer = AnswerFor({"--help"}, {"/opt/zz/share/zickzack", "/home/erna/.local/share/zickzack"});
  EXPECT_EQ(answer.Status, 0);
  EXPECT_EQ(answer.Err, "");
  const std::string& help = answer.Out;
  EXPECT_TRUE(help.starts_with(UsageLine())) << help;
  // The blank after an option and the line end after a path are part of the search, so a longer
  // option name or a path with something added does not match.
  for (const char* expected : {"--quick ", "-h, --help ", "-V, --version ", "Pfeiltasten lenken Wurm 1, W A S D Wurm 2",
                               "V Verlassen", "Esc hält an", "Strg+C",
                               "Level.017:  /opt/zz/share/zickzack\n",
                               "Einstellungen:         /home/erna/.local/share/zickzack\n"})
    EXPECT_NE(help.find(expected), std::string::npos) << expected << " missing in\n" << help;
}

// With default locations the help prints the full path of the working directory, so the reader
// learns where the files are even though no path was passed in.
TEST(CommandLineTest, HelpShowsTheCurrentDirectoryByItsName) {
  Answer answer = AnswerFor({"--help"});
  const std::string here = std::filesystem::current_path().string();
  EXPECT_NE(answer.Out.find("Level.017:  " + here + "\n"), std::string::npos) << answer.Out;
  EXPECT_NE(answer.Out.find("Einstellungen:         " + here + "\n"), std::string::npos) << answer.Out;
}

// Three outcomes are told apart by status and stream: 0 with the text on standard output, 2 with
// the problem and the usage line on standard error, and no status with no output at all when a
// game is to start.
TEST(CommandLineTest, VersionUsageAndPlaying) {
  Answer version = AnswerFor({"--version"});
  EXPECT_EQ(version.Status, 0);
  // The name and version, then the copyright and the licence in short, as GNU programs print them.
  EXPECT_TRUE(std::regex_search(version.Out, std::regex("^ZickZack [0-9]+\\.[0-9]+(\\.[0-9]+)?\n"))) << version.Out;
  EXPECT_NE(version.Out.find("\nCopyright (C) The ZickZack developers.\n"), std::string::npos) << version.Out;
  EXPECT_NE(version.Out.find("MIT (Expat)"), std::string::npos) << version.Out;
  EXPECT_EQ(version.Err, "");

  Answer wrong = AnswerFor({"--bogus"});
  EXPECT_EQ(wrong.Status, 2);
  EXPECT_EQ(wrong.Out, "");
  // The problem text comes from the parser; the program name before it and the usage line after it
  // are added by the answer.
  EXPECT_EQ(wrong.Err, "zickzack: unbekannte Option »--bogus«\n" + UsageLine());
  EXPECT_TRUE(UsageLine().starts_with("Aufruf: zickzack [--quick] [--window] [--help] [--version]")) << UsageLine();
  EXPECT_TRUE(UsageLine().ends_with("]\n")) << UsageLine();

  Answer play = AnswerFor({"--quick"});
  // An empty status, not 0: with 0 a caller would end the program instead of starting the game.
  EXPECT_EQ(play.Status, std::nullopt);
  EXPECT_EQ(play.Out + play.Err, "");
}

}  // namespace
}  // namespace zz
