#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "util/result.hpp"

namespace talvora::tray {

struct MenuItem {
  /// What the handler is told of a click.
  std::string id;
  std::string text;
  /// Makes it a check item. A click flips the mark that is shown.
  std::optional<bool> checked;
  /// Makes it a submenu.
  std::vector<MenuItem> children;
};

using Menu = std::vector<MenuItem>;
using MenuHandler = std::function<void(const std::string& item_id)>;

/// The program's icons in the system tray. Everything here happens on the main thread.
class TrayIcons {
 public:
  virtual ~TrayIcons() = default;

  /// Shows the default window icon, with a menu that any click opens.
  virtual Result<> create(const std::string& id, const Menu& menu, MenuHandler handler) = 0;
  /// False when there is no such icon.
  virtual bool set_menu(const std::string& id, const Menu& menu) = 0;
};

/// Icons for the desktop's status-notifier host, which may also appear later.
std::unique_ptr<TrayIcons> create_indicator_icons();

}  // namespace talvora::tray
