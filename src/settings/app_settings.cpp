#include "settings/app_settings.hpp"

#include "util/text.hpp"

namespace talvora::settings {

std::string AppSettings::ws_url() const {
  const auto scheme_end = server_url.find("://");
  if (scheme_end == std::string::npos) return server_url;
  const auto scheme = std::string_view(server_url).substr(0, scheme_end);
  const auto rest = server_url.substr(scheme_end);
  if (util::equals_ignoring_ascii_case(scheme, "http")) return "ws" + rest;
  if (util::equals_ignoring_ascii_case(scheme, "https")) return "wss" + rest;
  return server_url;
}

}  // namespace talvora::settings
