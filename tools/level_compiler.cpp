// Build step: turns the readable layout of one level into its level file, and refuses a layout that
// the game could not be played on.
//
//   level_compiler <level 1-17> <layout.txt> <Level.NNN>
//
// Problems are printed as "<layout>:<line>: <reason>"; the level file is then left as it was.
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "level_layout.h"

namespace {

namespace fs = std::filesystem;

bool ReadText(const fs::path& file, std::string& text) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// The new file appears under its name complete or not at all.
bool WriteFileAtomically(const fs::path& file, const std::vector<uint8_t>& bytes) {
  fs::path temp = file;
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      std::error_code ignored;
      fs::remove(temp, ignored);
      return false;
    }
  }
  std::error_code error;
  fs::rename(temp, file, error);
  if (error) fs::remove(temp, error);
  return !error;
}

int Refuse(const std::string& layoutName, const std::vector<zz::LayoutProblem>& problems) {
  for (const zz::LayoutProblem& problem : problems) {
    std::cerr << layoutName << ':';
    if (problem.Line > 0) std::cerr << problem.Line << ':';
    std::cerr << ' ' << problem.Reason << '\n';
  }
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  int level = 0;
  if (argc == 4) {
    std::string_view arg = argv[1];
    auto [end, error] = std::from_chars(arg.data(), arg.data() + arg.size(), level);
    if (error != std::errc() || end != arg.data() + arg.size()) level = 0;
  }
  if (level < 1 || level > zz::LevelCount) {
    std::cerr << "usage: level_compiler <level 1-" << zz::LevelCount << "> <layout.txt> <level file>\n";
    return 2;
  }
  const std::string layoutName = argv[2];
  std::string text;
  if (!ReadText(layoutName, text)) {
    std::cerr << layoutName << ": cannot read the layout\n";
    return 1;
  }
  zz::LevelLayout layout;
  std::vector<zz::LayoutProblem> problems = zz::ParseLayout(text, layout);
  if (!problems.empty()) return Refuse(layoutName, problems);
  problems = zz::CheckLayout(zz::RulesForLevel(level), layout);
  if (!problems.empty()) return Refuse(layoutName, problems);
  if (!WriteFileAtomically(argv[3], zz::EncodeLayout(layout))) {
    std::cerr << argv[3] << ": cannot write the level file\n";
    return 1;
  }
  return 0;
}
