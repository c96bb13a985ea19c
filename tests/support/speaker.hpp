#pragma once

#include <string>
#include <utility>
#include <vector>

#include "network/websocket_client.hpp"
#include "support/local_server.hpp"

namespace talvora::test {

/// The 16-bit PCM chunks of 20 ms that a recording of `samples` sends.
std::vector<protocol::Bytes> as_pcm(const std::vector<std::int16_t>& samples);

/// One dictating client of a local server's speech side, without a backend. It has an account of
/// its own, by which it finds its connection's record.
class Speaker {
 public:
  using Answers = std::vector<std::pair<std::string, std::string>>;

  Speaker(const LocalServer& server, std::string email);

  void start(const std::string& encoding, std::uint32_t sample_rate = 16'000,
             const Json& corrections = Json::object());
  /// Sends at the pace of a microphone, or else at once.
  void send(const std::vector<protocol::Bytes>& chunks, bool in_real_time = false);
  void send_frame(const protocol::BinaryMessage& frame);
  void stop();

  /// The type and text (or error message) of each message that the server has sent.
  Answers answers() const;
  /// Waits for the final text or an error, and gives the last answer.
  std::pair<std::string, std::string> outcome() const;

  /// The server's record of the connection.
  Json record() const;

 private:
  const LocalServer& server_;
  std::string email_;
  network::WebSocketClient client_;
};

}  // namespace talvora::test
