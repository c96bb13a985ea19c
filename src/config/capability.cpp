#include <fmt/format.h>

#include "config/config.hpp"
#include "util/text.hpp"

namespace talvora::config {
namespace {

struct Grant {
  std::string_view plugin;
  /// Separated by blanks.
  std::string_view commands;
};

// The pages' whole reach into the shell. The application's own commands need no grant.
constexpr Grant kGrants[] = {
    {"app", "bundle_type identifier name register_listener remove_listener shell_version version"},
    {"dialog", "ask confirm message open save"},
    {"event", "emit emit_to listen unlisten"},
    {"global-shortcut", "register unregister"},
    {"image", "from_bytes from_path new rgba size"},
    {"menu",
     "append create_default get insert is_checked is_enabled items new popup prepend remove "
     "remove_at set_accelerator set_as_app_menu set_as_help_menu_for_nsapp set_as_window_menu "
     "set_as_windows_menu_for_nsapp set_checked set_enabled set_icon set_text text"},
    {"path", "basename dirname extname is_absolute join normalize resolve resolve_directory"},
    {"process", "restart"},
    {"resources", "close"},
    {"shell", "open"},
    {"tray",
     "get_by_id new remove_by_id set_icon set_icon_as_template set_menu "
     "set_show_menu_on_left_click set_temp_dir_path set_title set_tooltip set_visible"},
    {"updater", "check download download_and_install install"},
    {"webview", "get_all_webviews internal_toggle_devtools webview_position webview_size"},
    {"window",
     "available_monitors current_monitor cursor_position get_all_windows inner_position "
     "inner_size internal_toggle_maximize is_always_on_top is_closable is_decorated is_enabled "
     "is_focused is_fullscreen is_maximizable is_maximized is_minimizable is_minimized "
     "is_resizable is_visible monitor_from_point outer_position outer_size primary_monitor "
     "scale_factor start_dragging theme title"},
};

}  // namespace

shell::Capability capability() {
  shell::Capability capability{.windows = {"main", "settings"}};
  for (const auto& [plugin, commands] : kGrants) {
    for (const auto command : util::split(commands, ' ')) {
      capability.commands.insert(fmt::format("plugin:{}|{}", plugin, command));
    }
  }
  return capability;
}

}  // namespace talvora::config
