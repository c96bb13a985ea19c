#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/shell/response.hpp"
#include "util/result.hpp"

namespace talvora::shell {

/// The local files that a page may load under "asset://localhost".
class AssetScope {
 public:
  /// Each pattern is a directory followed by "/**"; "$HOME" in it stands for `home`.
  AssetScope(const std::vector<std::string>& patterns, const std::filesystem::path& home);

  /// Refuses a file that, with links and ".." resolved, lies in none of the directories.
  Result<Response> serve(std::string_view uri) const;

 private:
  bool contains(const std::filesystem::path& resolved) const;

  std::vector<std::filesystem::path> directories_;
};

}  // namespace talvora::shell
