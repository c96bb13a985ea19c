#pragma once

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "platform/shell/app_handle.hpp"
#include "platform/shell/context.hpp"
#include "platform/shell/invoke.hpp"

/// The application shell: windows with web views, the bridge to their pages, the event loop.
namespace talvora::shell {

/// The argument with which a WebDriver starts the program: docs/development.md tells why only then.
inline constexpr std::string_view kAutomationFlag = "--automation";

/// What the application plugs into the shell. Every hook runs on the main thread.
struct Builder {
  /// Where the web views keep their local storage and caches.
  std::filesystem::path website_data_dir;
  /// The plugins beside the shell's own.
  std::set<std::string> plugins;
  /// A WebDriver session may drive the windows.
  bool automation = false;
  /// Runs once the windows exist and before any page can call. It answers the handler of the
  /// commands that the shell does not serve itself; an error ends the process.
  std::function<Result<InvokeHandler>(const App&)> setup;
  /// The program was started again; that process ends without a window.
  std::function<void(const App&)> on_second_instance = [](const App&) {};
  /// The user closes a window. Unless this answers true, the window is destroyed.
  std::function<bool(const App&, std::string_view label)> on_close_requested =
      [](const App&, std::string_view) { return false; };
};

/// Sets the variables that the web engine reads. To be called while there is only one thread.
/// Without `automation` it takes the inspector's variables away, which would open the views to
/// every local user.
void prepare_environment(bool automation);

/// Runs the event loop on the calling thread until the process ends.
[[noreturn]] void run(Builder builder, Context context);

}  // namespace talvora::shell
