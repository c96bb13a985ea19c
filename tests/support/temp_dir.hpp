#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace talvora::test {

/// A private directory that is removed with everything in it.
class TempDir {
 public:
  TempDir();
  TempDir(const TempDir&) = delete;
  ~TempDir();

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

  /// The file's content; empty when it cannot be read.
  std::string read(std::string_view name) const;
  void write(std::string_view name, std::string_view content) const;
  /// The names in the directory, sorted.
  std::vector<std::string> names() const;

 private:
  std::filesystem::path path_;
};

}  // namespace talvora::test
