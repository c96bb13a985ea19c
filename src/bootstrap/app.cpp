#include "bootstrap/app.hpp"

#include <pthread.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>

#include "bootstrap/app_state.hpp"
#include "bootstrap/data_dir.hpp"
#include "bootstrap/invoke.hpp"
#include "bootstrap/security.hpp"
#include "bootstrap/shortcuts.hpp"
#include "bootstrap/tray.hpp"
#include "windows/windows.hpp"
#include "config/config.hpp"
#include "platform/log/file_logger.hpp"
#include "platform/shell/shell.hpp"
#include "power_mode_watcher/power_mode_watcher.hpp"
#include "runtime/runtime.hpp"
#include "util/exit.hpp"
#include "util/files.hpp"

namespace talvora::app {
namespace {

Result<> setup_startup_hooks(const App& app, const AppState& state) {
  security::spawn_keyring_warning(app, state.token_storage);
  const auto bound = runtime::block_on(shortcuts::apply_shortcut_binding_on_startup(app, state));
  if (!bound) {
    log::warn("[Shortcut] Failed to restore shortcut binding at startup: {}", bound.error());
  }
  if (auto shown = tray::setup_tray(app, state); !shown) return shown;
  power_mode_watcher::spawn_power_mode_watcher(app, state.power_modes, state.settings,
                                               state.power_mode_watcher_running);
  return {};
}

Result<shell::InvokeHandler> setup_runtime(const App& app, const BootstrapDeps& deps) {
  const AppState state = build_app_state(deps);
  if (auto started = setup_startup_hooks(app, state); !started) return fail(started.error());
  return invoke::register_commands(app, state);
}

void on_second_instance(const App& app) {
  log::info("Second instance detected, focusing existing window");
  windows::show_settings_window(app);
}

shell::Builder create_builder(bool automation) {
  shell::Builder builder{
      .website_data_dir = build_app_data_dir() / "webview",
      .plugins = {"os", "global-shortcut", "single-instance", "updater", "process", "dialog"},
      .automation = automation,
      // The stores open once the windows' pages are loading, while their web process starts; a
      // second start, which only hands over to the first, opens none.
      .setup =
          [](const App& app) {
            return setup_runtime(app, init_bootstrap_deps(build_app_data_dir()));
          },
      .on_second_instance = on_second_instance,
  };
  windows::configure_settings_window_close_behavior(builder);
  return builder;
}

shell::Context create_context() { return config::context(config::embedded_assets()); }

/// On a thread of its own, whose stack does not depend on the limits the program was started with.
shell::Context create_context_on_large_stack() {
  const auto body = [](void* context) -> void* {
    try {
      *static_cast<shell::Context*>(context) = create_context();
    } catch (const std::exception&) {
      util::exit_fatally("the generated application context failed during creation", 101);
    }
    return nullptr;
  };

  shell::Context context;
  pthread_attr_t attributes;
  pthread_t thread;
  pthread_attr_init(&attributes);
  if (pthread_attr_setstacksize(&attributes, 8 * 1024 * 1024) != 0 ||
      pthread_create(&thread, &attributes, body, &context) != 0) {
    util::exit_fatally("unable to create thread with 8MiB stack");
  }
  pthread_attr_destroy(&attributes);
  pthread_join(thread, nullptr);
  return context;
}

}  // namespace

void run(std::span<char* const> arguments) {
  // A peer or a tool that has gone is an error of that one write, not the end of the program.
  std::signal(SIGPIPE, SIG_IGN);
  const bool automation = std::ranges::find(arguments, shell::kAutomationFlag) != arguments.end();
  shell::prepare_environment(automation);
  // What this process and WebKit's processes create is the user's alone, and so is what an
  // earlier run left with wider permissions.
  ::umask(077);
  util::restrict_to_owner(build_app_data_dir());

  if (auto logging = log::install_file_logger(build_app_data_dir() / "logs"); !logging) {
    util::exit_fatally(logging.error());
  }
  auto builder = create_builder(automation);
  shell::run(std::move(builder), create_context_on_large_stack());
}

}  // namespace talvora::app
