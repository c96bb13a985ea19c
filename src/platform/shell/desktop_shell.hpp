#pragma once

#include <memory>
#include <vector>

#include "platform/global_shortcut/global_shortcut.hpp"
#include "platform/shell/bridge.hpp"
#include "platform/shell/desktop_window.hpp"
#include "platform/shell/gobject.hpp"
#include "platform/shell/resources.hpp"
#include "platform/shell/router.hpp"
#include "platform/shell/shell.hpp"
#include "platform/shell/updater.hpp"
#include "platform/tray/tray.hpp"

namespace talvora::shell {

/// The running shell. It lives until the process ends, and so does everything it holds.
class DesktopShell final : public AppHandle, public std::enable_shared_from_this<DesktopShell> {
 public:
  /// A window and the page in it.
  struct PageWindow {
    std::shared_ptr<DesktopWindow> window;
    std::unique_ptr<Bridge> bridge;
  };

  DesktopShell(Builder builder, Context context);

  [[noreturn]] void run();

  void emit(std::string_view event, Json payload) override;
  std::shared_ptr<Window> window(std::string_view label) override;
  void run_on_main(std::function<void()> fn) override;
  void exit(int code) override;
  global_shortcut::GlobalShortcuts& global_shortcuts() override { return *global_shortcuts_; }
  tray::TrayIcons& tray_icons() override { return *tray_icons_; }

  /// Replaces the process by a new start of the program, once no update is being installed.
  void restart();
  /// Null when there is no such window (any more).
  const PageWindow* find(std::string_view label) const;
  const Context& context() const { return context_; }
  /// What the page holds handles of.
  Resources& resources() { return *resources_; }

 private:
  void start();
  void create_windows();
  /// Ends the event loop; `last_step` then ends the process.
  void quit(std::function<void()> last_step);
  /// Gives up the application's name on the session bus.
  void release_instance_name();

  Builder builder_;
  const Context context_;
  Owned<GtkApplication> application_;
  Owned<WebKitWebContext> web_;
  Router router_;
  const std::shared_ptr<Resources> resources_ = std::make_shared<Resources>();
  const std::shared_ptr<Updater> updater_;
  const std::unique_ptr<global_shortcut::GlobalShortcuts> global_shortcuts_ =
      global_shortcut::create_x11_shortcuts();
  const std::unique_ptr<tray::TrayIcons> tray_icons_ = tray::create_indicator_icons();
  /// Complete before any other thread learns of the shell.
  std::vector<PageWindow> windows_;
  std::function<void()> last_step_;
};

}  // namespace talvora::shell
