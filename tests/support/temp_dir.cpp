/*
 * Moves the process into a new directory for as long as a ScopedTempDir lives and back again
 * afterwards, so files opened by plain name land there. The byte reader, the byte writer and the
 * level copier throw on failure, so a broken set-up ends the test.
 */
#include "support/temp_dir.h"

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "game/level_set.h"

namespace zz::test {

namespace fs = std::filesystem;

ScopedTempDir::ScopedTempDir() : previous_(fs::current_path()) {
  std::string pattern = (fs::temp_directory_path() / "zickzack-test-XXXXXX").string();
  // mkdtemp replaces the six X's in place, so the pattern holds the real name afterwards.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  fs::current_path(path_);
}

ScopedTempDir::~ScopedTempDir() {
  fs::current_path(previous_);
  std::error_code ignored;
  // A test may have taken permissions away, and remove_all could not empty the directory without
  // them.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(path_, ignored);
}

std::vector<unsigned char> ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& file, const std::vector<unsigned char>& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

void CopyLevelFiles() {
  for (int level = 1; level <= LevelCount; ++level) {
    std::string name = LevelFileName(level);
    fs::copy_file(fs::path(ZZ_LEVEL_DIR) / name, name, fs::copy_options::overwrite_existing);
  }
}

}  // namespace zz::test
