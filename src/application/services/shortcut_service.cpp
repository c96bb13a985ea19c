#include "application/services/shortcut_service.hpp"

#include "application/ports/recorder_panel_port.hpp"
#include "application/ports/text_input_port.hpp"
#include "application/services/connection_service.hpp"
#include "application/services/recording_service.hpp"
#include "log/log.hpp"
#include "network/websocket_client.hpp"
#include "runtime/runtime.hpp"
#include "token_storage/token_storage.hpp"
#include "ui_events/emitter.hpp"

namespace talvora::shortcut_service {
namespace {

using namespace std::chrono_literals;
using namespace session_state;

/// Lets the panel appear before the microphone opens.
constexpr auto kPanelDelay = 100ms;

Task<bool> is_recording(const AppState& state) {
  const auto session = co_await state.recording_session->lock();
  co_return session->is<Recording>();
}

Task<> clear_recording_active(const AppState& state) {
  const auto active = co_await state.recording_active->lock();
  *active = false;
}

void log_busy() {
  log::debug("[Shortcut] Ignored shortcut event while recording state is busy or showing an error");
}

Task<> present_shortcut_error(const AppState& state, const App& app, DictationId dictation,
                              std::string message) {
  co_await clear_recording_active(state);
  co_await recording_service::fail_recording_session_from_handles(
      app, state.recorder_panel, state.recording_session, std::move(message), dictation);
  // The end of the error's display hides the panel; shown any later, it would stay.
  const auto session = co_await state.recording_session->lock();
  if (session->is<Error>(dictation)) state.recorder_panel->show(app);
}

/// A held client whose link has just ended is being replaced: the connection service waits for
/// that.
Task<bool> holds_live_client(const AppState& state) {
  const auto client = co_await state.websocket_client->lock();
  co_return *client && (*client)->connected();
}

Task<Result<>> ensure_connection(const AppState& state, const App& app) {
  const bool connected = co_await holds_live_client(state);
  if (connected) co_return Result<>();

  log::info("Not connected, attempting to connect...");
  if (!state.token_storage->has_valid_token()) {
    log::warn("No valid token, cannot connect");
    co_return fail("请先登录");
  }
  const auto outcome = co_await connection_service::do_connect_to_server(state, app);
  if (!outcome) {
    log::error("Failed to connect: {}", outcome.error());
    co_return fail(outcome.error());
  }
  log::info("Connected successfully, proceeding to record");
  co_return Result<>();
}

/// Shows the panel and answers whether the dictation still wants to start after that.
Task<bool> present_panel(const AppState& state, const App& app, DictationId dictation) {
  state.recorder_panel->show(app);
  if (!state.recorder_panel->exists(app)) co_return true;
  co_await runtime::sleep(kPanelDelay);

  const auto session = co_await state.recording_session->lock();
  if (session->is<Starting>(dictation)) co_return true;
  log::info("[Shortcut] Startup canceled before recording began");
  // A failure in the pause stays on show; its own reset ends it.
  if (session->dictation == dictation && !session->is<Error>()) {
    recording_service::close_session(app, *state.recorder_panel, *session);
  }
  co_return false;
}

Task<> start_dictation(const AppState& state, const App& app, DictationId dictation) {
  const auto connected = co_await ensure_connection(state, app);
  if (!connected) {
    co_await present_shortcut_error(state, app, dictation, connected.error());
    co_return;
  }

  co_await runtime::blocking([&] { (*state.text_input->lock())->remember_target(); });
  const bool wanted = co_await present_panel(state, app, dictation);
  if (!wanted) co_return;

  const auto outcome = co_await recording_service::start_recording_internal(state, app, dictation);
  if (!outcome.started) co_return;
  if (outcome.stop_requested) {
    log::info("[Shortcut] Release happened during startup, stopping immediately after start");
    co_await recording_service::stop_recording_internal(state, app);
  } else if (outcome.used_fallback_device) {
    state.recorder_panel->notify_device_fallback(app, outcome.actual_device_name);
  }
}

/// The dictation that the press begins, if any.
Task<std::optional<DictationId>> accept_press(const AppState& state, const App& app) {
  const auto dictation = co_await recording_service::begin_dictation(state, app);
  if (dictation) co_return dictation;

  const bool recording = co_await is_recording(state);
  if (!recording) {
    log_busy();
    const AppEvent notice = app_event::Info{"处理中，请稍候"};
    emitter::emit_app_event(app, notice);
  }
  co_return std::nullopt;
}

Task<> handle_release(const AppState& state, const App& app) {
  auto session = co_await state.recording_session->lock();
  if (session->is<Stopping, Processing>()) log_busy();
  if (!session->is<Starting, Recording>()) co_return;
  if (session->is<Starting>()) {
    log::info("[Shortcut] Release received during Initializing, queuing stop after startup");
  }
  session.unlock();

  co_await clear_recording_active(state);
  // Only noted while the session is starting; `start_dictation` then carries it out.
  co_await recording_service::stop_recording_internal(state, app);
}

}  // namespace

Task<> handle_shortcut_event(App app, AppState state, bool is_pressed) {
  if (*state.shortcut_capture_enabled) {
    log::debug("[Shortcut] Ignored shortcut event while settings is capturing a shortcut");
    co_return;
  }
  auto turn = co_await state.shortcut_lock->lock();
  log::info("[Shortcut] handle_shortcut_event called: is_pressed={}", is_pressed);
  if (!is_pressed) {
    co_await handle_release(state, app);
    co_return;
  }

  const auto dictation = co_await accept_press(state, app);
  // Connecting can take seconds, and the release must be heard in that time.
  turn.unlock();
  if (dictation) co_await start_dictation(state, app, *dictation);
}

}  // namespace talvora::shortcut_service
