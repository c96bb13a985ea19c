#include "power_mode/power_mode_config.hpp"

#include <algorithm>

#include "url_matching/url_matching.hpp"

namespace talvora::power_mode {

bool PowerModeConfig::matches_app(std::string_view bundle_id) const {
  return std::ranges::any_of(app_configs, [&](const AppConfig& trigger) {
    return trigger.bundle_identifier == bundle_id;
  });
}

bool PowerModeConfig::matches_url(std::string_view url) const {
  const auto address = url_matching::clean_url(url);
  return std::ranges::any_of(url_configs, [&](const UrlConfig& trigger) {
    const auto site = url_matching::clean_url(trigger.url);
    return address == site || address.starts_with(site + '/') || address.starts_with(site + '?');
  });
}

}  // namespace talvora::power_mode
