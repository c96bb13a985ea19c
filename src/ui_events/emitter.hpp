#pragma once

#include <optional>
#include <string>
#include <variant>

#include "state/connection_state.hpp"
#include "state/recording_session.hpp"
#include "platform/shell/app_handle.hpp"

namespace talvora {

namespace app_event {

struct Transcript {
  std::string text;
};
struct AiDelta {
  std::string text;
};
struct AiComplete {
  std::string text;
};
struct Info {
  std::string text;
};
struct DeviceFallback {
  std::string message;
  std::string device;
};

}  // namespace app_event

using AppEvent = std::variant<app_event::Transcript, app_event::AiDelta, app_event::AiComplete,
                              app_event::Info, app_event::DeviceFallback>;

}  // namespace talvora

/// Every event that the backend sends to the web views. A view that is not listening misses it.
namespace talvora::emitter {

Json app_event_payload(const AppEvent& event);

void emit_app_event(const App& app, const AppEvent& event);
void emit_auth_changed(const App& app, bool logged_in, const std::optional<std::string>& email);
void emit_connection_state_changed(const App& app, const ConnectionState& state);
void emit_recording_state_changed(const App& app, const RecordingSessionState& state);
void emit_history_updated(const App& app);
void emit_shortcut_changed(const App& app, const std::string& shortcut);
void emit_floating_text_visibility_changed(const App& app, bool visible);
/// `id` is the applied Space, or none when its session has ended.
void emit_power_mode_changed(const App& app, const std::optional<std::string>& id);
void emit_keyring_unavailable_warning(const App& app);
void emit_navigate(const App& app, const std::string& page);

}  // namespace talvora::emitter
