#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/local_server.hpp"

namespace talvora::test {

/// What the speech side has seen of one connection.
struct SpeechRecord {
  struct AudioFrame {
    std::uint32_t sequence;
    std::uint32_t timestamp;
    std::vector<std::uint8_t> payload;
  };

  /// What arrived, in order: the type of a text message, "audio", "pong", "close"…
  std::vector<std::string> received() const;
  std::vector<AudioFrame> audio_frames() const;
  /// The data of each "start_recording".
  std::vector<Json> contexts() const;
  /// Empty for a correct client.
  std::vector<std::string> violations() const { return json["violations"]; }

  /// The record as the server's README describes it.
  Json json;
};

/// The speech side of a local server. Its README describes scripts and steps.
class SpeechSide {
 public:
  explicit SpeechSide(const LocalServer& server) : server_(server) {}

  /// The WebSocket's URL and a token that it accepts, for a client without a backend.
  std::string url() const;
  std::string access_token() const;

  /// `script` is a JSON object.
  void set_script(std::string_view script) const;
  /// Runs `steps`, a JSON array, on every open connection and waits until they are done.
  void run(std::string_view steps) const;

  /// Every connection so far, oldest first.
  std::vector<SpeechRecord> connections() const;
  /// Waits until the newest connection has received `count` of `what`, named as in `received`.
  SpeechRecord wait_for(const std::string& what, std::size_t count = 1) const;
  /// Waits until the newest connection has ended.
  SpeechRecord wait_for_end() const;

 private:
  const LocalServer& server_;
};

}  // namespace talvora::test
