/*
 * Finds installed applications by reading the bundles in a list of folders, dropping auxiliary
 * ones and repeated identifiers, and sorting the rest by name. The order of the folders decides
 * which copy of an application is kept.
 */
#include "active_window/active_window.hpp"

#include <algorithm>
#include <cstdlib>
#include <set>

#include "log/log.hpp"
#include "util/files.hpp"
#include "util/unicode.hpp"

namespace talvora::active_window {
namespace {

/// Whether the identifier is that of something a user would not dictate into.
bool is_auxiliary(std::string_view identifier) {
  return identifier.contains("helper") || identifier.contains("plugin") ||
         identifier.contains("extension") || identifier.starts_with("com.apple.");
}

std::string home_directory() {
  const char* home = std::getenv("HOME");
  // Icon paths found below this folder become JSON strings, which have to be UTF-8, so a HOME in
  // another encoding is treated like an unset one.
  return home && util::is_valid_utf8(home) ? home : "";
}

}  // namespace

ActiveWindowInfo get_active_window() { return {}; }

std::vector<InstalledAppInfo> get_installed_apps() {
  const std::filesystem::path folders[] = {"/Applications", "/System/Applications",
                                           home_directory() + "/Applications"};
  auto apps = find_apps_in(folders);
  log::debug("Found {} installed apps", apps.size());
  return apps;
}

std::vector<InstalledAppInfo> find_apps_in(std::span<const std::filesystem::path> folders) {
  std::vector<InstalledAppInfo> apps;
  std::set<std::string> identifiers;
  for (const auto& folder : folders) {
    for (const auto& entry : util::list_directory(folder)) {
      auto app = read_app_bundle(entry);
      if (!app || is_auxiliary(app->bundle_identifier)) continue;
      // The set copies the identifier before the record is moved away; insert reports false for
      // one already seen in this or an earlier folder.
      if (identifiers.insert(app->bundle_identifier).second) apps.push_back(std::move(*app));
    }
  }
  // Stable, so different applications with the same name stay in folder order. Names compare by
  // bytes, which puts "Zed" before "alpha".
  std::ranges::stable_sort(apps, {}, &InstalledAppInfo::name);
  return apps;
}

}  // namespace talvora::active_window
