#pragma once

#include <string>

#include "support/child.hpp"

namespace talvora::test {

/// The desktop's side of the system tray, on the running `SessionBus`. Each operation waits for an
/// icon to be registered and then asks the newest one over D-Bus.
class TrayHost {
 public:
  TrayHost();

  /// The icon's id, a blank and the file of its image.
  std::string icon() const { return ask("icon"); }
  /// On one line, as `FakeTray::menu` has it.
  std::string menu() const { return ask("menu"); }
  /// Waits for the menu to become `expected` and answers what it is then.
  std::string await_menu(const std::string& expected) const;
  void click(const std::string& text) const { ask("click", text); }

 private:
  std::string ask(const std::string& command, const std::string& argument = "") const;

  Child watcher_;
};

}  // namespace talvora::test
