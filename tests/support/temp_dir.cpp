/*
 * Makes a uniquely named directory under the system's temporary one, reads and writes files by
 * names relative to it, and deletes the whole tree on destruction.
 */
#include "support/temp_dir.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "util/files.hpp"

namespace talvora::test {

namespace fs = std::filesystem;

TempDir::TempDir() {
  std::string pattern = fs::temp_directory_path() / "talvora-test-XXXXXX";
  // mkdtemp replaces the X's in place, so afterwards `pattern` is the real path.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create " + pattern);
  path_ = pattern;
}

TempDir::~TempDir() {
  // The overload with an error code keeps the destructor from throwing.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::string TempDir::read(std::string_view name) const {
  return util::read_file(path_ / name).value_or("");
}

void TempDir::write(std::string_view name, std::string_view content) const {
  // Lets a name such as "a/b.txt" be written without preparing "a".
  fs::create_directories((path_ / name).parent_path());
  std::ofstream(path_ / name, std::ios::binary) << content;
}

std::vector<std::string> TempDir::names() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(path_)) names.push_back(entry.path().filename());
  std::ranges::sort(names);
  return names;
}

}  // namespace talvora::test
