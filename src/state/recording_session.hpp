#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "runtime/clock.hpp"

namespace talvora {

namespace recording_service {
class ActiveRecording;
}

namespace session_state {

struct Idle {};
struct Starting {};
struct Recording {};
struct Stopping {};
struct Processing {};
/// Passed through on the way to `Idle`, within one holding of the session's lock.
struct Completed {};
struct Error {
  std::string message;
};

}  // namespace session_state

using RecordingSessionState =
    std::variant<session_state::Idle, session_state::Starting, session_state::Recording,
                 session_state::Stopping, session_state::Processing, session_state::Completed,
                 session_state::Error>;

/// Tells a dictation from those before and after it, whose tasks and timers overlap with its own.
using DictationId = std::uint64_t;

/// The one dictation session. Whoever changes the state announces it while still holding the
/// lock, so that the page hears of the changes in their order.
struct RecordingSession {
  RecordingSessionState state;
  std::optional<runtime::Instant> start_instant;
  /// The length of the recording, fixed when it stops.
  std::optional<std::uint64_t> frozen_duration_secs;
  /// The user let go of the shortcut while the session was still starting.
  bool stop_requested = false;
  /// The dictation that began last, and when.
  DictationId dictation = 0;
  runtime::Instant began_at;
  /// Set while the state is `Recording`. Whoever ends that state takes it out and closes it.
  std::shared_ptr<recording_service::ActiveRecording> recording;
  /// Stops sent on the current connection whose answer, a final text or an error, has not come:
  /// the server answers in order, so its next answers are theirs.
  std::size_t owed_final_texts = 0;

  /// Whether the state is one of `States`.
  template <class... States>
  bool is() const {
    return (std::holds_alternative<States>(state) || ...);
  }

  /// The same, provided that `id` is still the session's dictation.
  template <class... States>
  bool is(DictationId id) const {
    return dictation == id && is<States...>();
  }

  /// Marks a new dictation as starting, unless one is under way.
  std::optional<DictationId> begin();
  /// Turns a starting or recording session into an error; answers whether it did.
  bool apply_failure(std::string message);
  /// The same for a session that has lost its server link: one that records, or that has stopped
  /// and waits for a text that can no longer come. One still starting has no link yet.
  bool apply_link_failure(std::string message);
  void freeze_duration();
  void reset_to_idle();
  /// Counts off one owed answer; answers whether there was one.
  bool settle_owed_final_text();
};

}  // namespace talvora
