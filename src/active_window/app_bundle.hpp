#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "util/json_record.hpp"

namespace talvora::active_window {

struct InstalledAppInfo {
  std::string bundle_identifier;
  std::string name;
  std::optional<std::string> icon_path;

  static constexpr auto json_record() {
    using A = InstalledAppInfo;
    return json::record("InstalledAppInfo", json::field("bundle_identifier", &A::bundle_identifier),
                        json::field("name", &A::name), json::field("icon_path", &A::icon_path));
  }
};

/// None unless `bundle` is a "*.app" folder whose property list identifies it.
std::optional<InstalledAppInfo> read_app_bundle(const std::filesystem::path& bundle);

}  // namespace talvora::active_window
