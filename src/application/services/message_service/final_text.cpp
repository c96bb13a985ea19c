#include "application/services/message_service/final_text.hpp"

#include "application/ports/text_input_port.hpp"
#include "application/services/recording_service.hpp"
#include "history/history.hpp"
#include "log/log.hpp"
#include "runtime/runtime.hpp"
#include "ui_events/emitter.hpp"
#include "util/unicode.hpp"

namespace talvora::message_service {
namespace {

constexpr std::chrono::milliseconds kReleaseCheckInterval{20};

/// The dictation that a final text answers; empty for a late text.
struct Answered {
  std::optional<DictationId> dictation;
  std::optional<std::uint64_t> duration_secs;
  std::string transcript;
};

/// Settled on arrival, since the session may move on while the text is being inserted.
Task<Answered> find_answered(const App& app, const MessageHandlerContext& context) {
  Answered answered;
  auto session = co_await context.recording_session->lock();
  const bool owed = session->settle_owed_final_text();
  if (session->is<session_state::Starting>() || (owed && session->is<session_state::Recording>())) {
    co_return answered;
  }
  answered.dictation = session->dictation;
  std::shared_ptr<recording_service::ActiveRecording> recording;
  // The server has ended the dictation itself, at the longest that it takes: as if the user had
  // let go of the shortcut.
  if (session->is<session_state::Recording>()) {
    log::info("The server answered the dictation before its stop");
    recording = recording_service::take_recording(app, *session);
  }
  answered.duration_secs = session->frozen_duration_secs;
  session.unlock();
  if (recording) co_await recording_service::finish_recording(std::move(recording));
  answered.transcript = std::exchange(*context.current_transcript->lock(), {}).value_or("");
  co_return answered;
}

Task<> insert(MessageHandlerContext context, std::string text) {
  const auto turn = co_await context.insertion_order->lock();
  // While the shortcut is down, every keystroke goes to its grab instead of the focused window.
  while (*context.shortcut_pressed) co_await runtime::sleep(kReleaseCheckInterval);

  const bool inserted =
      co_await runtime::blocking([&] { return (*context.text_input->lock())->insert_text(text); });
  if (inserted) {
    log::info("Text inserted successfully");
  } else {
    log::warn("Failed to insert text");
  }
}

Task<> complete(const App& app, const MessageHandlerContext& context, DictationId dictation) {
  const auto session = co_await context.recording_session->lock();
  if (session->dictation != dictation) co_return;
  session->state = session_state::Completed{};
  emitter::emit_recording_state_changed(app, session->state);
  recording_service::close_session(app, *context.recorder_panel, *session);
}

}  // namespace

Task<> handle_final_text(const App& app, const MessageHandlerContext& context,
                         const std::string& text) {
  log::info("AI complete: {} chars", util::count_code_points(text));
  const Answered answered = co_await find_answered(app, context);
  if (answered.dictation) {
    emitter::emit_app_event(app, app_event::AiComplete{text});
    co_await insert(context, text);
    co_await complete(app, context, *answered.dictation);
  } else {
    // Unannounced, or the page would hide the panel; not awaited, so that the live text goes on.
    runtime::spawn_here(insert(context, text));
  }

  // The store logs a failure; the text has been inserted all the same.
  const bool stored = co_await runtime::blocking([&] {
    return context.history->add_entry(answered.transcript, text, "Desktop", answered.duration_secs)
        .has_value();
  });
  if (stored) emitter::emit_history_updated(app);
}

}  // namespace talvora::message_service
