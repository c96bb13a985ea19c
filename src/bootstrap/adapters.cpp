/*
 * Connects the application's ports to the functions that drive the windows, the tray menu and the
 * shortcuts. The adapters hold no state and only forward their arguments, so behaviour is changed
 * in those functions, not here. Callers get them through the factories below, typed as the port
 * interfaces.
 */
#include "bootstrap/adapters.hpp"

#include "bootstrap/shortcuts.hpp"
#include "bootstrap/tray.hpp"
#include "windows/windows.hpp"

namespace talvora::adapters {
namespace {

class RecorderPanel final : public ports::RecorderPanelPort {
 public:
  void show(const App& app) override { windows::show_recorder_window(app); }
  void hide(const App& app) override { windows::hide_recorder_window(app); }
  bool exists(const App& app) override { return app->window(windows::kRecorderLabel) != nullptr; }
  // Hands on the task itself without awaiting it, so the caller has to await the result.
  Task<std::optional<runtime::Duration>> drawn_ago(const App& app) override {
    return windows::recorder_window_drawn_ago(app);
  }
  void notify_device_fallback(const App& app, const std::optional<std::string>& device) override {
    windows::notify_device_fallback(app, device);
  }
};

class TrayMenu final : public ports::TrayMenuPort {
 public:
  void refresh(const App& app, const AppState& state) override {
    tray::refresh_tray_menu(app, state);
  }
};

class ShortcutBinder final : public ports::ShortcutBinderPort {
 public:
  // Neither string is copied at this layer, so the text behind both views must outlast any use the
  // task makes of it.
  Task<Result<>> apply(const App& app, const AppState& state, std::string_view previous,
                       std::string_view next) override {
    return shortcuts::apply_shortcut_binding(app, state, previous, next);
  }
};

}  // namespace

std::shared_ptr<ports::RecorderPanelPort> recorder_panel() {
  return std::make_shared<RecorderPanel>();
}

std::shared_ptr<ports::TrayMenuPort> tray_menu() { return std::make_shared<TrayMenu>(); }

std::shared_ptr<ports::ShortcutBinderPort> shortcut_binder() {
  return std::make_shared<ShortcutBinder>();
}

}  // namespace talvora::adapters
