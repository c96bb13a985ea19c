#pragma once

#include <chrono>
#include <expected>
#include <memory>
#include <string>
#include <variant>

#include "network/upgrade_request.hpp"
#include "protocol/binary_message.hpp"
#include "runtime/clock.hpp"
#include "runtime/task.hpp"

namespace talvora::network {

/// A text or a binary WebSocket message.
using Message = std::variant<std::string, protocol::Bytes>;

/// Why there is nothing more to read.
struct ReadEnd {
  enum class Kind { ClosedByServer, StreamEnded, Error };

  Kind kind;
  std::string description;
};

/// The WebSocket layer. One task may read while another writes or closes; copies are the same
/// connection, and one must outlive every operation.
class WebSocket {
 public:
  /// A write or a closing handshake that takes longer aborts the connection.
  static constexpr std::chrono::seconds kWriteLimit{15};
  static constexpr std::chrono::seconds kCloseLimit{5};

  WebSocket();

  /// Connects and upgrades, without a time limit. A refusal reads "HTTP error: 403 Forbidden".
  Task<Result<>> open(const UpgradeRequest& request) const;
  /// The next message. Pings are answered meanwhile.
  Task<std::expected<Message, ReadEnd>> read() const;
  /// Whether the message was sent.
  Task<bool> write(const Message& message) const;
  /// Sends a ping and answers whether a pong was read within `limit`. One at a time.
  Task<bool> ping(runtime::Duration limit) const;
  /// Sends a close message without a status code and waits for the server's.
  Task<> close() const;
  /// Releases the socket, which ends every operation. From any thread.
  void abort() const;

 private:
  struct Stream;
  std::shared_ptr<Stream> stream_;
};

}  // namespace talvora::network
