/*
 * Implements the writer, reader and keepalive loops that share one socket and one `Link`. The
 * writer takes messages from the outgoing queue, the reader decodes what arrives and pushes it to
 * the incoming one, and the keepalive watches the reader's progress. Each can abort the socket,
 * and the flags in `Link` tell the others why.
 */
#include "network/link_tasks.hpp"

#include "log/log.hpp"
#include "runtime/clock.hpp"

namespace talvora::network {
namespace {

using protocol::ServerMessage;

constexpr std::size_t kMaxTextBytes = 65'536;

std::optional<ServerMessage> decode(const std::string& text) {
  // The limit is in bytes and inclusive: a text of exactly 65,536 bytes is still parsed.
  if (text.size() > kMaxTextBytes) {
    log::error("Received oversized JSON message: {} bytes (max: {})", text.size(), kMaxTextBytes);
    return std::nullopt;
  }
  auto message = protocol::JsonMessage::from_json(text);
  if (!message) return std::nullopt;
  return std::move(*message);
}

std::optional<ServerMessage> decode(const protocol::Bytes& bytes) {
  auto frame = protocol::BinaryMessage::from_bytes(bytes);
  if (!frame) return std::nullopt;
  return std::move(*frame);
}

// A read error after the client asked to close is expected, so it is logged as an ordinary end.
void log_end(const ReadEnd& end, bool closing) {
  if (end.kind == ReadEnd::Kind::ClosedByServer) {
    log::info("WebSocket closed by server");
  } else if (end.kind == ReadEnd::Kind::StreamEnded || closing) {
    log::info("WebSocket stream ended");
  } else {
    log::error("WebSocket read error: {}", end.description);
  }
}

}  // namespace

Task<> run_writer(WebSocket socket, OutgoingQueue::Receiver outgoing, std::shared_ptr<Link> link) {
  for (;;) {
    const std::optional<Message> message = co_await outgoing.pop();
    // Once closing is set, a message just taken from the queue is dropped rather than sent.
    if (!message || link->closing) break;
    const bool sent = co_await socket.write(*message);
    if (!sent) break;
  }
  link->stop_writer();
  // The close message must go out before the abort; after a failed write it is not tried.
  if (link->closing) co_await socket.close();
  socket.abort();
}

Task<> run_reader(WebSocket socket, IncomingQueue::Sender incoming, std::shared_ptr<Link> link) {
  while (!link->closing) {
    const auto received = co_await socket.read();
    if (!received) {
      log_end(received.error(), link->closing);
      socket.abort();
      break;
    }
    // Counted before decoding, so that even a malformed message proves to the keepalive that data
    // arrives.
    ++link->messages_read;
    auto message = std::visit([](const auto& content) { return decode(content); }, *received);
    if (!message) continue;
    link->delivering = true;
    if (incoming.full()) log::debug("Message handler is behind, reading waits for it");
    co_await incoming.push(std::move(*message));
    link->delivering = false;
  }
  link->stop_writer();
  // Cleared before `ended` is set, so that whoever waits for the end finds the link marked as
  // down.
  link->connected = false;
  link->ended.set();
}

Task<> run_keepalive(WebSocket socket, std::shared_ptr<Link> link) {
  const auto is_up = [&] { return link->connected && !link->closing; };
  while (is_up()) {
    co_await runtime::sleep(kPingPeriod);
    if (!is_up()) break;
    // Taken before the ping, so that any message read during the wait for the pong shows as a
    // difference.
    const std::uint64_t read_before = link->messages_read;
    const bool answered = co_await socket.ping(kPongLimit);
    // A pong behind many messages, or behind a consumer that is behind, is late through no fault
    // of the link.
    const bool reading = link->messages_read != read_before || link->delivering;
    // When the link is closing or down, `continue` leads to the loop condition, which ends the
    // task without a warning.
    if (answered || reading || !is_up()) continue;
    log::warn("WebSocket pong not received within {}s, closing the link", kPongLimit.count());
    socket.abort();
    break;
  }
}

}  // namespace talvora::network
