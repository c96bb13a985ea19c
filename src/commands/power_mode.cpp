#include "commands/power_mode.hpp"

#include "active_window/active_window.hpp"
#include "power_mode/power_mode.hpp"
#include "power_mode_watcher/overrides.hpp"
#include "ui_events/emitter.hpp"

namespace talvora::commands::power_mode {
namespace {

using talvora::power_mode::PowerModeConfig;
using talvora::power_mode::PowerModeSettings;

std::vector<PowerModeConfig> get_power_modes(const AppState& state) {
  return state.power_modes->get_all();
}

std::optional<PowerModeConfig> get_power_mode(const AppState& state, const std::string& id) {
  return state.power_modes->get_by_id(id);
}

std::optional<PowerModeConfig> get_active_power_mode(const AppState& state) {
  return state.power_modes->get_active_config();
}

Result<PowerModeConfig> create_power_mode(const AppState& state, std::string name,
                                          std::string emoji, std::optional<std::string> icon) {
  return state.power_modes->create(std::move(name), std::move(emoji), std::move(icon));
}

Result<PowerModeConfig> update_power_mode(const AppState& state, PowerModeConfig config) {
  return state.power_modes->update(std::move(config));
}

Result<> delete_power_mode(const AppState& state, const std::string& id) {
  return state.power_modes->delete_config(id);
}

Result<> set_default_power_mode(const AppState& state, const std::string& id) {
  return state.power_modes->set_default(id);
}

void clear_default_power_mode(const AppState& state) { state.power_modes->clear_default(); }

Result<bool> toggle_power_mode_enabled(const AppState& state, const std::string& id) {
  return state.power_modes->toggle_enabled(id);
}

/// Unlike the watcher's restore, this keeps a provider or model where the snapshot names none.
Result<> apply_settings(const AppState& state, const PowerModeSettings& snapshot) {
  if (!snapshot.input_device) state.settings->set_input_device(std::nullopt);
  return power_mode_watcher::apply_settings_to_storage(*state.settings, snapshot, false);
}

Task<Result<>> end_power_mode_session(const AppState& state, const App& app) {
  const auto snapshot = state.power_modes->end_session();
  if (!snapshot) co_return fail("No active power mode session");
  const auto restored = apply_settings(state, *snapshot);
  if (restored) {
    emitter::emit_power_mode_changed(app, std::nullopt);
    log::info("Ended power mode session, restored original settings");
  }
  co_return restored;
}

}  // namespace

CommandTable table() {
  return {
      command("get_power_modes", get_power_modes),
      command("get_power_mode", get_power_mode, "id"),
      command("get_active_power_mode", get_active_power_mode),
      command("create_power_mode", create_power_mode, "name", "emoji", "icon"),
      command("update_power_mode", update_power_mode, "config"),
      command("delete_power_mode", delete_power_mode, "id"),
      command("set_default_power_mode", set_default_power_mode, "id"),
      command("clear_default_power_mode", clear_default_power_mode),
      command("toggle_power_mode_enabled", toggle_power_mode_enabled, "id"),
      command("end_power_mode_session", end_power_mode_session),
      command("get_apps", active_window::get_installed_apps),
      command("get_active_window", active_window::get_active_window),
  };
}

}  // namespace talvora::commands::power_mode
