// A fresh working directory for one test: the program opens its files by plain name.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace zz::test {

class ScopedTempDir {
 public:
  ScopedTempDir();
  ~ScopedTempDir();
  ScopedTempDir(const ScopedTempDir&) = delete;
  ScopedTempDir& operator=(const ScopedTempDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

std::vector<unsigned char> ReadBytes(const std::filesystem::path& file);
void WriteBytes(const std::filesystem::path& file, const std::vector<unsigned char>& bytes);
// Copies the built Level.001 .. Level.017 into the current directory.
void CopyLevelFiles();

}  // namespace zz::test
