#pragma once

#include <cstdint>

#include "power_mode/power_mode_settings.hpp"
#include "util/time.hpp"

namespace talvora::power_mode {

/// An application that triggers a Space.
struct AppConfig {
  std::string id;
  std::string bundle_identifier;
  std::string app_name;

  static constexpr auto json_record() {
    return json::record("AppConfig", json::field("id", &AppConfig::id),
                        json::field("bundle_identifier", &AppConfig::bundle_identifier),
                        json::field("app_name", &AppConfig::app_name));
  }
};

/// A web site that triggers a Space.
struct UrlConfig {
  std::string id;
  std::string url;

  static constexpr auto json_record() {
    return json::record("UrlConfig", json::field("id", &UrlConfig::id),
                        json::field("url", &UrlConfig::url));
  }
};

/// A power mode, which the user knows as a Space: a profile for some applications or web sites.
struct PowerModeConfig {
  std::string id;
  std::string name;
  std::string emoji;
  std::optional<std::string> icon;
  std::vector<AppConfig> app_configs;
  std::vector<UrlConfig> url_configs;
  PowerModeSettings settings;
  bool is_enabled = true;
  /// Used when no trigger matches.
  bool is_default = false;
  std::uint64_t created_at = util::current_time();
  std::uint64_t updated_at = created_at;

  bool matches_app(std::string_view bundle_id) const;
  /// Whether `url` is one of the trigger addresses or lies below one.
  bool matches_url(std::string_view url) const;

  static constexpr auto json_record() {
    using C = PowerModeConfig;
    return json::record("PowerModeConfig", json::field("id", &C::id), json::field("name", &C::name),
                        json::field("emoji", &C::emoji), json::field("icon", &C::icon).or_default(),
                        json::field("app_configs", &C::app_configs).or_default(),
                        json::field("url_configs", &C::url_configs).or_default(),
                        json::field("settings", &C::settings).or_default(),
                        json::field("is_enabled", &C::is_enabled).or_default(),
                        json::field("is_default", &C::is_default).or_default(),
                        json::field("created_at", &C::created_at).or_default(),
                        json::field("updated_at", &C::updated_at).or_default());
  }
};

}  // namespace talvora::power_mode
