#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace talvora::shell {

/// The embedded page comes from here, and only what comes from here may talk to the backend.
inline constexpr std::string_view kAppRoot = "app://localhost/";
/// Followed by the percent-encoded path of a local file.
inline constexpr std::string_view kAssetRoot = "asset://localhost/";

/// What follows `root` in `uri`, percent-decoded and without query and fragment. None for a URI
/// of another origin and for a path that cannot be decoded.
std::optional<std::string> path_under(std::string_view root, std::string_view uri);

inline bool is_own_origin(std::string_view uri) { return uri.starts_with(kAppRoot); }

}  // namespace talvora::shell
