#include "platform/shell/asset_scope.hpp"

#include <gio/gio.h>

#include <algorithm>

#include "platform/shell/gobject.hpp"
#include "platform/shell/origin.hpp"
#include "util/files.hpp"
#include "util/text.hpp"

namespace talvora::shell {
namespace {

namespace fs = std::filesystem;

/// Empty when there is no such file.
fs::path resolve(const fs::path& path) {
  std::error_code ignored;
  return path.is_absolute() ? fs::canonical(path, ignored) : fs::path();
}

std::string guess_content_type(const fs::path& path, const std::string& bytes) {
  const OwnedText type(g_content_type_guess(
      path.c_str(), reinterpret_cast<const guchar*>(bytes.data()), bytes.size(), nullptr));
  return type.get();
}

}  // namespace

AssetScope::AssetScope(const std::vector<std::string>& patterns, const fs::path& home) {
  for (const auto& pattern : patterns) {
    const auto directory = pattern.substr(0, pattern.rfind("/**"));
    directories_.emplace_back(util::replace_all(directory, "$HOME", home.native()));
  }
}

bool AssetScope::contains(const fs::path& resolved) const {
  return std::ranges::any_of(directories_, [&](const fs::path& directory) {
    const fs::path root = resolve(directory);
    return !root.empty() && std::ranges::mismatch(root, resolved).in1 == root.end();
  });
}

Result<Response> AssetScope::serve(std::string_view uri) const {
  const fs::path file = resolve(path_under(kAssetRoot, uri).value_or(""));
  std::error_code ignored;
  if (!contains(file) || !fs::is_regular_file(file, ignored)) {
    return fail("{} is not a file of the asset scope", uri);
  }
  auto bytes = util::read_file(file);
  if (!bytes) return fail(bytes.error());
  return Response{.content_type = guess_content_type(file, *bytes), .body = std::move(*bytes)};
}

}  // namespace talvora::shell
