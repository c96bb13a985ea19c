/*
 * Moves a dictation session between its states. Each transition first tests the current state and
 * answers whether it applied, so a late or repeated event changes nothing. `recording` and
 * `owed_final_texts` outlive a reset, since they are settled separately.
 */
#include "state/recording_session.hpp"

#include <algorithm>

namespace talvora {

std::optional<DictationId> RecordingSession::begin() {
  if (!is<session_state::Idle, session_state::Completed, session_state::Error>()) {
    return std::nullopt;
  }
  reset_to_idle();
  state = session_state::Starting{};
  began_at = runtime::now();
  // Counting up before returning makes the first id 1, so 0 stands for no dictation yet.
  return ++dictation;
}

namespace {

void show_error(RecordingSession& session, std::string message) {
  // The reset comes first, because it would overwrite the error with `Idle`.
  session.reset_to_idle();
  session.state = session_state::Error{std::move(message)};
}

}  // namespace

bool RecordingSession::apply_failure(std::string message) {
  if (!is<session_state::Starting, session_state::Recording>()) return false;
  show_error(*this, std::move(message));
  return true;
}

bool RecordingSession::apply_link_failure(std::string message) {
  using namespace session_state;
  if (!is<Recording, Stopping, Processing>()) return false;
  show_error(*this, std::move(message));
  return true;
}

void RecordingSession::freeze_duration() {
  if (frozen_duration_secs || !start_instant) return;
  const auto elapsed = std::chrono::floor<std::chrono::seconds>(runtime::now() - *start_instant);
  // Whole seconds, but at least one: 0.4 s gives 1 and 2.9 s gives 2.
  frozen_duration_secs = std::max<std::int64_t>(elapsed.count(), 1);
}

bool RecordingSession::settle_owed_final_text() {
  if (owed_final_texts == 0) return false;
  --owed_final_texts;
  return true;
}

void RecordingSession::reset_to_idle() {
  state = session_state::Idle{};
  start_instant.reset();
  frozen_duration_secs.reset();
  stop_requested = false;
}

}  // namespace talvora
