#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

#include "network/websocket.hpp"
#include "protocol/server_message.hpp"
#include "runtime/bounded_queue.hpp"
#include "runtime/mutex.hpp"
#include "runtime/oneshot.hpp"

/// The tasks that serve an open WebSocket. When the reader or the writer ends, so does the other.
namespace talvora::network {

using IncomingQueue = runtime::BoundedQueue<protocol::ServerMessage>;
using OutgoingQueue = runtime::BoundedQueue<Message>;

/// What a client shares with its tasks.
struct Link {
  std::atomic<bool> connected = false;
  /// The client wants the link closed: nothing but the close message is sent any more.
  std::atomic<bool> closing = false;
  /// The way into the writer, which ends once this is emptied.
  runtime::Mutex<std::optional<OutgoingQueue::Sender>> outgoing_tx;
  /// Messages that the reader has read so far, the dropped ones included.
  std::atomic<std::uint64_t> messages_read = 0;
  /// The reader waits for room in the incoming queue, so it reads nothing, pongs included.
  std::atomic<bool> delivering = false;
  /// Set once the reader has ended and `connected` is false, however the link ended.
  runtime::Oneshot<> ended;

  void stop_writer() { outgoing_tx.lock()->reset(); }
};

/// Sends the queued messages, one at a time, and releases the socket at the end.
Task<> run_writer(WebSocket socket, OutgoingQueue::Receiver outgoing, std::shared_ptr<Link> link);

/// Queues the server's well-formed messages, drops the others, and notices the end of the link.
Task<> run_reader(WebSocket socket, IncomingQueue::Sender incoming, std::shared_ptr<Link> link);

/// How often the link is tried, and how long its pong may take.
inline constexpr std::chrono::seconds kPingPeriod{4};
inline constexpr std::chrono::seconds kPongLimit{6};

/// Pings the server now and then and aborts the link when no pong is read in time: a half-open
/// link, or a reader stuck in a frame that never ends, would otherwise look connected for ever.
Task<> run_keepalive(WebSocket socket, std::shared_ptr<Link> link);

}  // namespace talvora::network
