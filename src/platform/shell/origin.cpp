#include "platform/shell/origin.hpp"

#include "platform/shell/gobject.hpp"

namespace talvora::shell {

std::optional<std::string> path_under(std::string_view root, std::string_view uri) {
  if (!uri.starts_with(root)) return std::nullopt;
  uri.remove_prefix(root.size());
  const std::string encoded(uri.substr(0, uri.find_first_of("?#")));
  // Null also for "%00", which would cut the path short.
  const OwnedText decoded(g_uri_unescape_string(encoded.c_str(), nullptr));
  if (!decoded) return std::nullopt;
  return decoded.get();
}

}  // namespace talvora::shell
