#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "state/connection_state.hpp"
#include "state/recording_session.hpp"
#include "util/json_record.hpp"

/// The two states as the page knows them. As a command's reply a payload leaves absent members
/// out; as an event it carries every key.
namespace talvora::ui_events {

struct RecordingStatePayload {
  std::string state;
  std::optional<std::string> message;

  static RecordingStatePayload from(const RecordingSessionState& state);
  Json event_form() const;

  static constexpr auto json_record() {
    using R = RecordingStatePayload;
    return json::record("RecordingStatePayload", json::field("state", &R::state),
                        json::field("message", &R::message).omit_when_empty());
  }
};

struct ConnectionStatePayload {
  std::string state;
  std::optional<std::uint32_t> attempt;
  std::optional<std::string> message;

  static ConnectionStatePayload from(const ConnectionState& state);
  Json event_form() const;

  static constexpr auto json_record() {
    using R = ConnectionStatePayload;
    return json::record("ConnectionStatePayload", json::field("state", &R::state),
                        json::field("attempt", &R::attempt).omit_when_empty(),
                        json::field("message", &R::message).omit_when_empty());
  }
};

}  // namespace talvora::ui_events
