/*
 * Turns a "*.app" folder into an application record by reading its Contents/Info.plist. Identifier
 * and name come from the first usable key, and the icon is looked up by its declared name first,
 * then by taking any suitable image in Contents/Resources.
 */
#include "active_window/app_bundle.hpp"

#include <algorithm>

#include "platform/property_list/property_list.hpp"
#include "util/files.hpp"
#include "util/unicode.hpp"

namespace talvora::active_window {
namespace {

namespace fs = std::filesystem;
using property_list::PropertyList;

/// The first of these keys' values that is not blank, trimmed; empty when there is none.
std::string first_text(const PropertyList& info, std::initializer_list<const char*> keys) {
  for (const char* key : keys) {
    const auto text = info.text(key).value_or("");
    if (const auto trimmed = util::trim(text); !trimmed.empty()) return std::string(trimmed);
  }
  return "";
}

std::string icon_name(const PropertyList& info) {
  auto name = first_text(info, {"CFBundleIconFile", "CFBundleIconName"});
  if (!name.empty()) return name;
  // Reached only when neither plain key has text; the last file of the nested list is used.
  const auto files = info.texts({"CFBundleIcons", "CFBundlePrimaryIcon", "CFBundleIconFiles"});
  return files.empty() ? "" : std::string(util::trim(files.back()));
}

std::vector<fs::path> icon_candidates(const std::string& name) {
  // The test below compares whole path components, so "a..b.icns" passes and "../b.icns" does not.
  const fs::path path = name;
  // The name comes from the bundle and must not point out of it.
  if (name.empty() || path.is_absolute() || std::ranges::count(path, "..") > 0) return {};
  // "AppIcon.icns" is tried as it stands, "AppIcon" as AppIcon.icns and then AppIcon.png.
  if (path.has_extension()) return {path};
  return {name + ".icns", name + ".png"};
}

bool is_icon_file(const fs::path& file) {
  const auto name = file.filename().string();
  // The leading dot excludes hidden files such as "._AppIcon.icns", whose extension would fit.
  return (file.extension() == ".icns" || file.extension() == ".png") && !name.starts_with('.') &&
         util::is_valid_utf8(name);
}

std::optional<std::string> find_icon(const fs::path& resources, const std::string& name) {
  for (const auto& candidate : icon_candidates(name)) {
    // With an error code, exists() does not throw on a folder that cannot be read; the candidate
    // just counts as absent.
    std::error_code ignored;
    if (fs::exists(resources / candidate, ignored)) return resources / candidate;
  }
  for (const auto& file : util::list_directory(resources)) {
    if (is_icon_file(file)) return file;
  }
  return std::nullopt;
}

}  // namespace

std::optional<InstalledAppInfo> read_app_bundle(const fs::path& bundle) {
  if (bundle.extension() != ".app") return std::nullopt;
  const auto bytes = util::read_file(bundle / "Contents/Info.plist");
  if (!bytes) return std::nullopt;
  const PropertyList info(*bytes);

  auto identifier = first_text(info, {"CFBundleIdentifier"});
  auto name = first_text(info, {"CFBundleDisplayName", "CFBundleName", "CFBundleExecutable"});
  // The folder's own name is the last resort: "Text Editor.app" gives "Text Editor".
  if (name.empty()) name = util::trim(bundle.stem().native());
  // find_apps_in tells applications apart by identifier, so a bundle without one is no use to it.
  // A missing icon, in contrast, is accepted.
  if (identifier.empty() || name.empty()) return std::nullopt;
  return InstalledAppInfo{std::move(identifier), std::move(name),
                          find_icon(bundle / "Contents/Resources", icon_name(info))};
}

}  // namespace talvora::active_window
