#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "runtime/clock.hpp"

namespace talvora {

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

/// The one dictation session. Whoever changes the state announces it while still holding the
/// lock, so that the page hears of the changes in their order.
struct RecordingSession {
  RecordingSessionState state;
  std::optional<runtime::Instant> start_instant;
  /// The length of the recording, fixed when it stops.
  std::optional<std::uint64_t> frozen_duration_secs;
  /// The user let go of the shortcut while the session was still starting.
  bool stop_requested = false;

  /// Whether the state is one of `States`.
  template <class... States>
  bool is() const {
    return (std::holds_alternative<States>(state) || ...);
  }

  /// Turns a starting or recording session into an error; answers whether it did.
  bool apply_failure(std::string message);
  void freeze_duration();
  void reset_to_idle();
};

}  // namespace talvora
