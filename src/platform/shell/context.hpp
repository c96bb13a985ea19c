#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/shell/asset_table.hpp"
#include "platform/shell/image.hpp"

namespace talvora::shell {

/// In logical pixels.
struct Size {
  int width = 0;
  int height = 0;
};

/// A window that the shell creates at start-up, in the middle of the screen.
struct WindowConfig {
  std::string label;
  /// Relative to the embedded assets.
  std::string url = "index.html";
  std::string title;
  Size size;
  std::optional<Size> min_size;
  bool resizable = true;
  bool decorations = true;
  bool transparent = false;
  /// How much of a see-through window's content covers what lies behind it. The page paints
  /// opaque, and the window makes it see-through (`start_painting_afresh` says why).
  double content_opacity = 1;
  bool visible = true;
  bool focusable = true;
  bool always_on_top = false;
  bool visible_on_all_workspaces = false;
  bool skip_taskbar = false;
  bool devtools = false;
};

/// Which windows may send which plugin commands.
struct Capability {
  std::set<std::string> windows;
  /// Full names, such as "plugin:event|listen".
  std::set<std::string> commands;

  bool allows(const std::string& window, const std::string& command) const {
    return windows.contains(window) && commands.contains(command);
  }
};

struct PackageInfo {
  std::string name;
  std::string package_name;
  std::string version;
  std::string authors;
  std::string description;
};

struct UpdaterConfig {
  /// "{{target}}" stands for the operating system and "{{arch}}" for the processor.
  std::vector<std::string> endpoints;
  /// The base64 form of a minisign public-key file.
  std::string pubkey;
};

/// Everything about the application that is fixed when it is built.
struct Context {
  /// Also the name on the session bus.
  std::string identifier;
  PackageInfo package;
  std::vector<WindowConfig> windows;
  std::string content_security_policy;
  /// The local files that a page may load; see `AssetScope`.
  std::vector<std::string> asset_scope;
  Capability capability;
  UpdaterConfig updater;
  Image default_window_icon;
  AssetTable assets;
};

}  // namespace talvora::shell
