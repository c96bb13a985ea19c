#include "bootstrap/app_state.hpp"

#include "api_client/api_client.hpp"
#include "audio/recorder.hpp"
#include "audio/recorder_config.hpp"
#include "bootstrap/adapters.hpp"
#include "history/history.hpp"
#include "infra/network/heartbeat.hpp"
#include "infra/text_input/provider.hpp"
#include "log/log.hpp"
#include "power_mode/power_mode.hpp"
#include "power_mode_watcher/power_mode_watcher.hpp"
#include "settings/settings.hpp"
#include "token_storage/token_storage.hpp"
#include "vocabulary/vocabulary.hpp"

namespace talvora::app {
namespace {

/// Becomes a handle to a default-constructed value of whatever type the member holds.
struct Fresh {
  template <class T>
  operator Shared<T>() const {
    return std::make_shared<T>();
  }
};

SharedMutex<audio::AudioRecorder> create_audio_recorder(const settings::AppSettings& settings) {
  audio::RecorderConfig config = audio::recorder_config(settings);
  if (config.encoding == audio::AudioEncoding::Opus) {
    log::info("[AudioEncoding] Using Opus encoding from settings");
  } else {
    log::info("[AudioEncoding] Using PCM 16-bit encoding from settings (setting: {})",
              settings.audio_encoding);
  }
  return std::make_shared<runtime::Mutex<audio::AudioRecorder>>(std::move(config));
}

}  // namespace

BootstrapDeps init_bootstrap_deps(const std::filesystem::path& data_dir) {
  BootstrapDeps deps;
  deps.token_storage = std::make_shared<token_storage::TokenStorage>(data_dir);
  deps.history = std::make_shared<history::HistoryStorage>(data_dir);
  deps.settings = std::make_shared<settings::SettingsStorage>(data_dir);
  deps.vocabulary = std::make_shared<vocabulary::VocabularyStorage>(data_dir);
  deps.power_modes = std::make_shared<power_mode::PowerModeStorage>(data_dir);
  deps.api_client = std::make_shared<api_client::ApiClient>(deps.settings->get().server_url);
  if (deps.token_storage->get_access_token()) log::info("Restoring stored token");
  return deps;
}

AppState build_app_state(const BootstrapDeps& deps) {
  // First, so that the recorder is built from the user's own settings.
  power_mode_watcher::recover_abandoned_session(*deps.power_modes, *deps.settings);
  return {
      .websocket_client = Fresh(),
      .audio_recorder = create_audio_recorder(deps.settings->get()),
      .text_input = std::make_shared<runtime::Mutex<std::unique_ptr<ports::TextInputPort>>>(
          provider::create_text_input_port()),
      .recorder_panel = adapters::recorder_panel(),
      .tray_menu = adapters::tray_menu(),
      .shortcut_binder = adapters::shortcut_binder(),
      .heartbeat = heartbeat::create_heartbeat_port(),
      .recording_active = Fresh(),
      .api_client = deps.api_client,
      .token_storage = deps.token_storage,
      .history = deps.history,
      .settings = deps.settings,
      .vocabulary = deps.vocabulary,
      .power_modes = deps.power_modes,
      .current_transcript = Fresh(),
      .recording_session = Fresh(),
      .connection_state = Fresh(),
      .heartbeat_running = Fresh(),
      .power_mode_watcher_running = Fresh(),
      .token_refresh_lock = Fresh(),
      .connect_lock = Fresh(),
      .shortcut_lock = Fresh(),
      .shortcut_capture_enabled = Fresh(),
      .shortcut_pressed = Fresh(),
      .recording_lock = Fresh(),
      .bound_shortcut = Fresh(),
  };
}

}  // namespace talvora::app
