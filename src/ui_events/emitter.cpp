/*
 * Sends what happens in the backend to the web views as named events, each with a JSON payload.
 * The kinds held by `AppEvent` share the name "app-event", and `app_event_payload` tags them so
 * that a listener can tell them apart; other events have a name of their own. Connection and
 * recording states first go through the payload structs of `ui_events`, which turn a variant into
 * strings and optional details.
 */
#include "ui_events/emitter.hpp"

#include "ui_events/state.hpp"
#include "util/overloaded.hpp"

namespace talvora::emitter {

// A `Transcript` with the text "hi" becomes {"payload":"hi","type":"transcript"}. The visitor has
// no catch-all, so an alternative added to `AppEvent` does not compile until it has a tag here.
Json app_event_payload(const AppEvent& event) {
  using namespace app_event;
  const auto tagged = [](const char* type, Json payload) {
    return Json{{"type", type}, {"payload", std::move(payload)}};
  };
  return std::visit(
      util::Overloaded{
          [&](const Transcript& e) { return tagged("transcript", e.text); },
          [&](const AiDelta& e) { return tagged("ai_delta", e.text); },
          [&](const AiComplete& e) { return tagged("ai_complete", e.text); },
          [&](const Info& e) { return tagged("info", e.text); },
          [&](const DeviceFallback& e) {
            // Pairs that start with a string make a JSON object, so here `payload` is an object
            // and not a string.
            return tagged("device_fallback", {{"message", e.message}, {"device", e.device}});
          },
      },
      event);
}

void emit_app_event(const App& app, const AppEvent& event) {
  app->emit("app-event", app_event_payload(event));
}

void emit_auth_changed(const App& app, bool logged_in, const std::optional<std::string>& email) {
  // The email key stays when there is none, with null as its value.
  app->emit("auth-changed", {{"isLoggedIn", logged_in}, {"email", json::or_null(email)}});
}

void emit_connection_state_changed(const App& app, const ConnectionState& state) {
  app->emit("connection-state-changed",
            ui_events::ConnectionStatePayload::from(state).event_form());
}

void emit_recording_state_changed(const App& app, const RecordingSessionState& state) {
  app->emit("recording-state-changed", ui_events::RecordingStatePayload::from(state).event_form());
}

// The null payload tells a listener only that something changed, not what.
void emit_history_updated(const App& app) { app->emit("history-updated", nullptr); }

void emit_shortcut_changed(const App& app, const std::string& shortcut) {
  app->emit("shortcut-changed", shortcut);
}

void emit_floating_text_visibility_changed(const App& app, bool visible) {
  app->emit("floating-text-visibility-changed", visible);
}

void emit_power_mode_changed(const App& app, const std::optional<std::string>& id) {
  app->emit("power-mode-changed", json::or_null(id));
}

void emit_keyring_unavailable_warning(const App& app) {
  app->emit(
      "security-warning",
      {{"type", "keyring_unavailable"},
       {"message", "系统钥匙串不可用。您的登录凭据将仅存储在内存中，重启应用后需要重新登录。"}});
}

void emit_navigate(const App& app, const std::string& page) { app->emit("navigate", page); }

}  // namespace talvora::emitter
