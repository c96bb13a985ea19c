#include "bootstrap/tray.hpp"

#include "application/services/settings_service.hpp"
#include "audio/input_devices.hpp"
#include "bootstrap/weak_app.hpp"
#include "windows/windows.hpp"
#include "log/log.hpp"
#include "platform/tray/tray.hpp"
#include "settings/settings.hpp"
#include "token_storage/token_storage.hpp"
#include "ui_events/emitter.hpp"

namespace talvora::tray {
namespace {

const std::string kTrayId = "main-tray";
const std::string kMicrophonePrefix = "mic:";
// Outside the "mic:" names, so that no device, not even one called "default", can take it.
const std::string kDefaultMicrophoneId = "mic-default";

Menu microphone_items(const std::optional<std::string>& chosen) {
  Menu items{{kDefaultMicrophoneId, "默认麦克风", !chosen}};
  if (const auto devices = recorder::get_input_devices()) {
    for (const auto& [name, is_default] : *devices) {
      if (!is_default) items.push_back({kMicrophonePrefix + name, name, chosen == name});
    }
  }
  return items;
}

Menu build_tray_menu(bool logged_in, const settings::SettingsStorage& settings) {
  Menu menu{{"settings", "设置..."}};
  if (!logged_in) menu.push_back({"login", "登录"});
  menu.push_back({.text = "选择麦克风", .children = microphone_items(settings.get().input_device)});
  menu.push_back({"quit", "退出"});
  return menu;
}

void choose_microphone(const AppState& state, const std::string& id) {
  std::optional<std::string> name;
  if (id != kDefaultMicrophoneId) name = id.substr(kMicrophonePrefix.size());
  if (settings_service::set_input_device(state, name)) {
    log::info("Microphone changed to: {}", name.value_or("none"));
  } else {
    log::warn("Cannot change microphone while recording");
  }
}

void handle_tray_menu_event(const App& app, const AppState& state, const std::string& id) {
  if (id == "login") {
    if (windows::show_settings_window(app)) emitter::emit_navigate(app, "login");
  } else if (id == "settings") {
    windows::show_settings_window(app);
  } else if (id == kDefaultMicrophoneId || id.starts_with(kMicrophonePrefix)) {
    choose_microphone(state, id);
    // The click has flipped its own mark and no other, whatever came of it.
    refresh_tray_menu(app, state);
  } else if (id == "quit") {
    app->exit(0);
  }
}

}  // namespace

Result<> setup_tray(const App& app, const AppState& state) {
  const bool logged_in = state.token_storage->has_valid_token();
  log::info("User logged in: {}", logged_in);
  return app->tray_icons().create(kTrayId, build_tray_menu(logged_in, *state.settings),
                                  bind_front_weakly(app, handle_tray_menu_event, state));
}

void refresh_tray_menu(const App& app, const AppState& state) {
  // The state is read on the main thread too, so the last refresh to run is never a stale one.
  app->run_on_main([app, state] {
    const Menu menu = build_tray_menu(state.token_storage->has_valid_token(), *state.settings);
    if (!app->tray_icons().set_menu(kTrayId, menu)) {
      log::warn("Tray not found when refreshing menu");
    }
  });
}

}  // namespace talvora::tray
