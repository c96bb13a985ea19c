#include "commands/settings.hpp"

#include "api_client/api_client.hpp"
#include "application/services/auth_service.hpp"
#include "application/services/settings_service.hpp"
#include "audio/input_devices.hpp"
#include "settings/settings.hpp"
#include "settings/validation.hpp"
#include "ui_events/emitter.hpp"
#include "util/server_url.hpp"

namespace talvora::commands::settings {
namespace {

using talvora::settings::AppSettings;

AppSettings get_settings(const AppState& state) { return state.settings->get(); }

/// Tokens belong to the server that issued them: another one first signs the user out.
Task<Result<>> set_server_url(const App& app, const AppState& state, std::string url) {
  if (auto valid = talvora::settings::validate_server_url(url); !valid) co_return valid;
  const auto no_attempt = co_await state.connect_lock->lock();
  if (util::server_of(state.settings->get().server_url) != util::server_of(url)) {
    co_await auth_service::sign_out_locally(app, state);
  }
  const Result<> stored = state.settings->set_server_url(url);
  if (stored) co_await state.api_client->set_base_url(std::move(url));
  co_return stored;
}

Result<> set_ui_language(const AppState& state, std::string language) {
  return state.settings->set_ui_language(std::move(language));
}

Result<> set_asr_language(const AppState& state, std::string language) {
  return state.settings->set_asr_language(std::move(language));
}

void set_auto_punctuation(const AppState& state, bool enabled) {
  state.settings->set_auto_punctuation(enabled);
}

Result<> set_recording_mode(const AppState& state, std::string mode) {
  return state.settings->set_recording_mode(std::move(mode));
}

void set_shortcut_capture_enabled(const AppState& state, bool enabled) {
  state.shortcut_capture_enabled->store(enabled);
}

void set_show_text_in_floating_window(const AppState& state, const App& app, bool enabled) {
  state.settings->set_show_text_in_floating_window(enabled);
  emitter::emit_floating_text_visibility_changed(app, enabled);
}

Result<std::vector<audio::InputDevice>> get_input_devices() {
  auto devices = recorder::get_input_devices();
  if (!devices) return fail("无法获取麦克风列表: {}", devices.error());
  return devices;
}

void set_show_in_dock(const AppState& state, bool enabled) {
  state.settings->set_show_in_dock(enabled);
}

}  // namespace

CommandTable table() {
  return {
      command("get_settings", get_settings),
      command("set_server_url", set_server_url, "url"),
      command("set_ui_language", set_ui_language, "language"),
      command("set_asr_language", set_asr_language, "language"),
      command("set_audio_encoding", settings_service::set_audio_encoding, "encoding"),
      command("set_auto_punctuation", set_auto_punctuation, "enabled"),
      command("set_recording_mode", set_recording_mode, "mode"),
      command("set_shortcut", settings_service::set_shortcut, "shortcut"),
      command("set_shortcut_capture_enabled", set_shortcut_capture_enabled, "enabled"),
      command("set_show_text_in_floating_window", set_show_text_in_floating_window, "enabled"),
      command("set_input_device", settings_service::set_input_device, "deviceName"),
      command("get_input_devices", get_input_devices),
      command("set_show_in_dock", set_show_in_dock, "enabled"),
  };
}

}  // namespace talvora::commands::settings
