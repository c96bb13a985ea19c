#pragma once

#include <atomic>
#include <memory>
#include <optional>

#include "network/websocket.hpp"
#include "protocol/server_message.hpp"
#include "runtime/bounded_queue.hpp"
#include "runtime/mutex.hpp"

/// The two tasks that serve an open WebSocket. When either ends, so does the other.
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

  void stop_writer() { outgoing_tx.lock()->reset(); }
};

/// Sends the queued messages, one at a time, and releases the socket at the end.
Task<> run_writer(WebSocket socket, OutgoingQueue::Receiver outgoing, std::shared_ptr<Link> link);

/// Queues the server's well-formed messages, drops the others, and notices the end of the link.
Task<> run_reader(WebSocket socket, IncomingQueue::Sender incoming, std::shared_ptr<Link> link);

}  // namespace talvora::network
