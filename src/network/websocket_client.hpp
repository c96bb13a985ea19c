#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "network/link_tasks.hpp"
#include "protocol/recording_context.hpp"

namespace talvora::network {

struct WebSocketConfig {
  std::string url = "ws://localhost:8000/ws";
};

/// One connection to the speech server. It never reconnects, and sends nothing of its own accord
/// but the pings that show the link is alive.
/// Its owner sets it up and connects it, once; after that any number of tasks may use it.
class WebSocketClient {
 public:
  static constexpr std::chrono::seconds kConnectLimit{10};

  explicit WebSocketClient(WebSocketConfig config);
  ~WebSocketClient();

  /// The value of the Host header for `url`.
  static std::string_view extract_host(std::string_view url);

  void set_token(std::string token) { token_ = std::move(token); }
  /// The server's messages; none at the second call. The queue closes when the link has ended
  /// and the client is gone.
  std::optional<IncomingQueue::Receiver> take_receiver();

  Task<Result<>> connect();
  bool connected() const { return link_->connected; }
  /// Set once a link that was up is down. It does not keep the client alive.
  runtime::Oneshot<> link_ended() const { return link_->ended; }
  /// Asks the link to close and does not wait for it. Messages still queued are dropped.
  Task<> disconnect();

  // The sends wait for room in the outgoing queue. True means queued, not delivered.
  Task<bool> send_json(const protocol::JsonMessage& message);
  Task<bool> send_binary(const protocol::BinaryMessage& message);
  Task<bool> send_audio_chunk(protocol::Bytes data);
  Task<bool> start_recording(const protocol::RecordingContext& context);
  Task<bool> stop_recording();

 private:
  WebSocketClient(WebSocketConfig config, IncomingQueue::Ends incoming);

  void start_tasks(const WebSocket& socket);
  Task<bool> send(Message message);

  const WebSocketConfig config_;
  std::optional<std::string> token_;
  const IncomingQueue::Sender incoming_tx_;
  std::optional<IncomingQueue::Receiver> incoming_rx_;
  const std::shared_ptr<Link> link_ = std::make_shared<Link>();
  std::atomic<std::uint32_t> sequence_counter_ = 0;
};

}  // namespace talvora::network
