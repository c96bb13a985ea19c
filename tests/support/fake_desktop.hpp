#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/global_shortcut/global_shortcut.hpp"
#include "platform/tray/tray.hpp"
#include "runtime/mutex.hpp"

namespace talvora::test {

/// Global shortcuts without a keyboard. They go by the names of `Accelerator::describe`.
class FakeShortcuts final : public global_shortcut::GlobalShortcuts {
 public:
  /// The combination that another program holds.
  static constexpr std::string_view kTaken = "Alt+Tab";

  Result<> register_shortcut(const global_shortcut::Accelerator& accelerator,
                             global_shortcut::Handler handler) override;
  Result<> unregister_shortcut(const global_shortcut::Accelerator& accelerator) override;

  std::vector<std::string> registered();
  /// Reports a key event to every registration.
  void send(global_shortcut::KeyState state);

 private:
  runtime::Mutex<std::map<std::string, global_shortcut::Handler>> handlers_;
};

/// A tray with room for one icon.
class FakeTray final : public tray::TrayIcons {
 public:
  Result<> create(const std::string& id, const tray::Menu& menu,
                  tray::MenuHandler handler) override;
  bool set_menu(const std::string& id, const tray::Menu& menu) override;

  /// On one line: "Open | Colour ([x] Red | [ ] Blue) | Quit".
  std::string menu();
  void click(const std::string& item_id) const { handler_(item_id); }

 private:
  std::string id_;
  tray::MenuHandler handler_;
  runtime::Mutex<tray::Menu> menu_;
};

}  // namespace talvora::test
