/*
 * Flattens the recording and connection state variants into structs of a state string and optional
 * details, then into JSON for events. `from` chooses the string by the alternative that the
 * variant holds and copies over the details that it has. `event_form` then writes each member,
 * with null for an absent one.
 */
#include "ui_events/state.hpp"

#include "util/overloaded.hpp"

namespace talvora::ui_events {

RecordingStatePayload RecordingStatePayload::from(const RecordingSessionState& state) {
  using namespace session_state;
  using Payload = RecordingStatePayload;
  // `Completed` shares "idle" with `Idle`, so the page cannot tell a finished session from none.
  // Only an error carries a message.
  return std::visit(util::Overloaded{
                        [](Idle) { return Payload{"idle"}; },
                        [](Starting) { return Payload{"starting"}; },
                        [](Recording) { return Payload{"recording"}; },
                        [](Stopping) { return Payload{"stopping"}; },
                        [](Processing) { return Payload{"processing"}; },
                        [](Completed) { return Payload{"idle"}; },
                        [](const Error& error) {
                          return Payload{"error", error.message};
                        },
                    },
                    state);
}

Json RecordingStatePayload::event_form() const {
  return {{"state", state}, {"message", json::or_null(message)}};
}

ConnectionStatePayload ConnectionStatePayload::from(const ConnectionState& state) {
  using namespace connection_state;
  using Payload = ConnectionStatePayload;
  return std::visit(util::Overloaded{
                        [](Disconnected) { return Payload{"disconnected"}; },
                        [](Connecting) { return Payload{"connecting"}; },
                        [](Connected) { return Payload{"connected"}; },
                        [](Reconnecting retry) {
                          return Payload{"reconnecting", retry.attempt};
                        },
                        [](const Failed& failed) {
                          // Members are filled in order of declaration: the empty braces leave
                          // `attempt` unset so that the text lands in `message`. A failure with
                          // "timeout" gives a null attempt and the message "timeout".
                          return Payload{"failed", {}, failed.message};
                        },
                    },
                    state);
}

Json ConnectionStatePayload::event_form() const {
  return {
      {"state", state}, {"attempt", json::or_null(attempt)}, {"message", json::or_null(message)}};
}

}  // namespace talvora::ui_events
