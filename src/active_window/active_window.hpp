#pragma once

#include <filesystem>
#include <span>

#include "active_window/app_bundle.hpp"

namespace talvora::active_window {

struct ActiveWindowInfo {
  std::optional<std::string> bundle_id;
  std::optional<std::string> app_name;
  /// The address that a focused browser shows.
  std::optional<std::string> url;

  static constexpr auto json_record() {
    using W = ActiveWindowInfo;
    return json::record("ActiveWindowInfo", json::field("bundle_id", &W::bundle_id),
                        json::field("app_name", &W::app_name), json::field("url", &W::url));
  }
};

/// Always empty on this platform, so no Space becomes active by itself.
ActiveWindowInfo get_active_window();

/// The application bundles of the system's and the user's folders; Linux rarely has any.
std::vector<InstalledAppInfo> get_installed_apps();

/// The bundles directly inside `folders`, sorted by name. Of two with one identifier, the one in
/// the earlier folder counts.
std::vector<InstalledAppInfo> find_apps_in(std::span<const std::filesystem::path> folders);

}  // namespace talvora::active_window
