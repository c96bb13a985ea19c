#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "runtime/async_lock.hpp"
#include "runtime/mutex.hpp"
#include "state/connection_state.hpp"
#include "state/recording_session.hpp"

namespace talvora {

// clang-format off
namespace api_client { class ApiClient; }
namespace audio { class AudioRecorder; }
namespace history { class HistoryStorage; }
namespace network { class WebSocketClient; }
namespace ports { class HeartbeatPort; }
namespace ports { class RecorderPanelPort; }
namespace ports { class ShortcutBinderPort; }
namespace ports { class TextInputPort; }
namespace ports { class TrayMenuPort; }
namespace power_mode { class PowerModeStorage; }
namespace settings { class SettingsStorage; }
namespace token_storage { class TokenStorage; }
namespace vocabulary { class VocabularyStorage; }
// clang-format on

template <class T>
using Shared = std::shared_ptr<T>;
template <class T>
using SharedMutex = Shared<runtime::Mutex<T>>;
template <class T = std::monostate>
using SharedAsyncMutex = Shared<runtime::AsyncMutex<T>>;
using SharedFlag = Shared<std::atomic<bool>>;

/// The stores and the REST client, which are opened before the shell exists.
struct BootstrapDeps {
  Shared<token_storage::TokenStorage> token_storage;
  Shared<history::HistoryStorage> history;
  Shared<settings::SettingsStorage> settings;
  Shared<vocabulary::VocabularyStorage> vocabulary;
  Shared<power_mode::PowerModeStorage> power_modes;
  Shared<api_client::ApiClient> api_client;
};

/// The state that commands and tasks share. Every member is a handle, so a copy is the same state.
///
/// Lock order: `connect_lock`, `token_refresh_lock`, `websocket_client`, `connection_state`. No
/// other lock is taken while `recording_session` is held.
struct AppState {
  /// Null while there is no connection to the speech server.
  SharedAsyncMutex<Shared<network::WebSocketClient>> websocket_client;
  SharedMutex<audio::AudioRecorder> audio_recorder;
  SharedMutex<std::unique_ptr<ports::TextInputPort>> text_input;
  Shared<ports::RecorderPanelPort> recorder_panel;
  Shared<ports::TrayMenuPort> tray_menu;
  Shared<ports::ShortcutBinderPort> shortcut_binder;
  Shared<ports::HeartbeatPort> heartbeat;
  SharedAsyncMutex<bool> recording_active;
  Shared<api_client::ApiClient> api_client;
  Shared<token_storage::TokenStorage> token_storage;
  Shared<history::HistoryStorage> history;
  Shared<settings::SettingsStorage> settings;
  Shared<vocabulary::VocabularyStorage> vocabulary;
  Shared<power_mode::PowerModeStorage> power_modes;
  /// The last live transcript of the running dictation, kept for its history entry.
  SharedMutex<std::optional<std::string>> current_transcript;
  SharedAsyncMutex<RecordingSession> recording_session;
  SharedAsyncMutex<ConnectionStateMachine> connection_state;
  SharedFlag heartbeat_running;
  SharedFlag power_mode_watcher_running;
  SharedAsyncMutex<> token_refresh_lock;
  SharedAsyncMutex<> connect_lock;
  SharedAsyncMutex<> shortcut_lock;
  /// The settings page is capturing a new shortcut, so the current one is ignored.
  SharedFlag shortcut_capture_enabled;
  SharedFlag shortcut_pressed;
  /// Held for the whole of a recording, so that the next one starts only when it is wound up.
  SharedAsyncMutex<> recording_lock;
  /// The shortcut in force, which after start-up need not be the stored text. Held for a whole
  /// change of it.
  SharedAsyncMutex<std::string> bound_shortcut;
};

}  // namespace talvora
