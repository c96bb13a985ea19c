#include "application/services/recording_service.hpp"

#include "application/ports/recorder_panel_port.hpp"
#include "application/services/recording_service/active_recording.hpp"
#include "log/log.hpp"
#include "runtime/runtime.hpp"
#include "ui_events/emitter.hpp"

namespace talvora::recording_service {
namespace {

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds kFinalTextLimit = 10s;
constexpr auto kFailureDisplayTime = 1500ms;

void move_to(RecordingSessionState next, RecordingSession& session, const App& app) {
  session.state = std::move(next);
  emitter::emit_recording_state_changed(app, session.state);
}

Task<> close_after_failure(Dictation dictation) {
  co_await runtime::sleep(kFailureDisplayTime);
  // The panel's first show after start-up can take a second or more to draw, and the failure is
  // to be seen for its whole time.
  const auto seen = co_await dictation.panel->drawn_ago(dictation.app);
  if (seen && *seen < kFailureDisplayTime) co_await runtime::sleep(kFailureDisplayTime - *seen);
  const auto session = co_await dictation.session->lock();
  if (session->is<session_state::Error>(dictation.id)) {
    close_session(dictation.app, *dictation.panel, *session);
  }
}

Task<> close_without_final_text(Dictation dictation) {
  co_await runtime::sleep(kFinalTextLimit);
  const auto session = co_await dictation.session->lock();
  if (!session->is<session_state::Processing>(dictation.id)) co_return;
  log::warn("Recording processing timed out after {}ms, applying fallback close",
            kFinalTextLimit.count());
  close_session(dictation.app, *dictation.panel, *session);
}

/// When the dictation began, provided that it is still starting.
Task<std::optional<runtime::Instant>> starting_since(const Dictation& dictation) {
  const auto session = co_await dictation.session->lock();
  if (!session->is<session_state::Starting>(dictation.id)) co_return std::nullopt;
  co_return session->began_at;
}

/// Unlike every other failure, this one stays on show until the next dictation.
Task<> show_recorder_failure(const Dictation& dictation) {
  const auto session = co_await dictation.session->lock();
  if (session->dictation == dictation.id && session->apply_failure("failed_to_start_recording")) {
    emitter::emit_recording_state_changed(dictation.app, session->state);
  }
}

/// Hands the recording to the session, unless the dictation has failed in the meantime.
Task<> mark_recording(const Dictation& dictation, const Shared<ActiveRecording>& recording,
                      StartRecordingOutcome& outcome) {
  const auto session = co_await dictation.session->lock();
  if (!session->is<session_state::Starting>(dictation.id)) co_return;
  outcome.started = true;
  outcome.stop_requested = std::exchange(session->stop_requested, false);
  session->recording = recording;
  session->start_instant = runtime::now();
  move_to(session_state::Recording{}, *session, dictation.app);
}

using ApplyFailure = bool (RecordingSession::*)(std::string);

Task<> fail_session(App app, Shared<ports::RecorderPanelPort> panel,
                    SharedAsyncMutex<RecordingSession> recording_session, std::string message,
                    std::optional<DictationId> id, ApplyFailure apply) {
  auto session = co_await recording_session->lock();
  if (id && *id != session->dictation) co_return;
  const bool starting = session->is<session_state::Starting>();
  if (!((*session).*apply)(std::move(message))) co_return;
  if (starting) {
    log::warn("Dictation failed to start: {}",
              std::get<session_state::Error>(session->state).message);
  }
  emitter::emit_recording_state_changed(app, session->state);
  runtime::spawn_here(close_after_failure({app, panel, recording_session, session->dictation}));
  const auto recording = std::move(session->recording);
  session.unlock();

  if (recording) co_await recording->abort();
}

}  // namespace

Task<std::optional<DictationId>> begin_dictation(const AppState& state, const App& app) {
  const auto session = co_await state.recording_session->lock();
  const auto dictation = session->begin();
  if (dictation) emitter::emit_recording_state_changed(app, session->state);
  co_return dictation;
}

Task<StartRecordingOutcome> start_recording_internal(const AppState& state, const App& app,
                                                     DictationId id) {
  const Dictation dictation{app, state.recorder_panel, state.recording_session, id};
  StartRecordingOutcome outcome;

  auto turn = co_await state.recording_lock->lock();
  const auto began_at = co_await starting_since(dictation);
  if (!began_at) co_return outcome;

  const auto recording =
      std::make_shared<ActiveRecording>(state, dictation, *began_at, std::move(turn));
  const auto microphone = co_await recording->open_microphone();
  if (!microphone) {
    log::error("Failed to start recording: {}", microphone.error());
    co_await show_recorder_failure(dictation);
    co_return outcome;
  }
  outcome.actual_device_name = microphone->name;
  outcome.used_fallback_device = microphone->is_fallback;

  // Opening takes a while; the server need not hear of a dictation that failed in that time.
  const auto still_starting = co_await starting_since(dictation);
  if (still_starting) {
    state.current_transcript->lock()->reset();
    const auto streaming = co_await recording->start_streaming();
    if (!streaming) co_await dictation.fail(streaming.error());
  }

  co_await mark_recording(dictation, recording, outcome);
  if (!outcome.started) co_await recording->abort();
  co_return outcome;
}

Task<> stop_recording_internal(const AppState& state, const App& app) {
  auto session = co_await state.recording_session->lock();
  if (session->is<session_state::Starting>()) session->stop_requested = true;
  if (!session->is<session_state::Recording>()) co_return;
  const Dictation dictation{app, state.recorder_panel, state.recording_session, session->dictation};
  const auto recording = take_recording(app, *session);
  // Before the stop goes out, since its answer can come at once.
  ++session->owed_final_texts;
  session.unlock();

  const bool stop_sent = co_await recording->finish();
  if (!stop_sent) {
    const auto unsent = co_await state.recording_session->lock();
    unsent->settle_owed_final_text();
  }

  // A quick final text may have completed the session already.
  const auto stopped = co_await state.recording_session->lock();
  if (!stopped->is<session_state::Stopping>(dictation.id)) co_return;
  move_to(session_state::Processing{}, *stopped, app);
  runtime::spawn_here(close_without_final_text(dictation));
}

Task<> fail_recording_session_from_handles(App app, Shared<ports::RecorderPanelPort> panel,
                                           SharedAsyncMutex<RecordingSession> recording_session,
                                           std::string message, std::optional<DictationId> id) {
  return fail_session(std::move(app), std::move(panel), std::move(recording_session),
                      std::move(message), id, &RecordingSession::apply_failure);
}

Task<> fail_dictation_on_lost_link(App app, Shared<ports::RecorderPanelPort> panel,
                                   SharedAsyncMutex<RecordingSession> recording_session) {
  return fail_session(std::move(app), std::move(panel), std::move(recording_session),
                      "录音连接已中断", std::nullopt, &RecordingSession::apply_link_failure);
}

void close_session(const App& app, ports::RecorderPanelPort& panel, RecordingSession& session) {
  session.reset_to_idle();
  emitter::emit_recording_state_changed(app, session.state);
  panel.hide(app);
}

std::shared_ptr<ActiveRecording> take_recording(const App& app, RecordingSession& session) {
  auto recording = std::move(session.recording);
  session.freeze_duration();
  move_to(session_state::Stopping{}, session, app);
  return recording;
}

Task<> finish_recording(std::shared_ptr<ActiveRecording> recording) {
  co_await recording->finish();
}

}  // namespace talvora::recording_service
