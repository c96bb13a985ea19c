/*
 * Opens one WebSocket and hands it to three tasks, a writer, a reader and a keepalive, which share
 * one `Link` with the client. `connect` needs a token, races the opening against a deadline and
 * starts the tasks only on success. From then on each send passes through a bounded queue to the
 * writer, while the reader holds the sending end of the incoming queue. `disconnect` and the
 * destructor act on the shared link and don't touch the socket themselves.
 */
#include "network/websocket_client.hpp"

#include <algorithm>

#include "log/log.hpp"
#include "runtime/oneshot.hpp"
#include "runtime/runtime.hpp"
#include "util/time.hpp"

namespace talvora::network {
namespace {

constexpr std::size_t kIncomingCapacity = 64;
constexpr std::size_t kOutgoingCapacity = 32;

// The parameters are values, not references: after a timeout this task goes on when the caller's
// socket and request may be gone.
Task<> open_and_report(WebSocket socket, UpgradeRequest request,
                       runtime::Oneshot<Result<>> outcome) {
  Result<> opened = co_await socket.open(request);
  outcome.set(std::move(opened));
}

/// The attempt is a task of its own and is left behind at the deadline, because nothing can
/// interrupt a name look-up.
Task<Result<>> open_in_time(const WebSocket& socket, const UpgradeRequest& request) {
  const runtime::Oneshot<Result<>> outcome;
  runtime::spawn(open_and_report(socket, request, outcome));
  // Two layers: an empty optional means that the deadline passed, an error inside it that the
  // attempt itself failed in time.
  const std::optional<Result<>> opened = co_await outcome.wait_for(WebSocketClient::kConnectLimit);
  if (opened && *opened) co_return Result<>();

  // After a timeout the abandoned attempt still holds a copy of this socket, and the abort makes
  // its pending operation end.
  socket.abort();
  if (!opened) {
    auto timeout =
        fail("Connection timeout after {} seconds", WebSocketClient::kConnectLimit.count());
    log::error("WebSocket {}", timeout.error());
    co_return timeout;
  }
  auto failure = fail("Connection failed: {}", opened->error());
  log::error("WebSocket connection error: {}", failure.error());
  co_return failure;
}

}  // namespace

WebSocketClient::WebSocketClient(WebSocketConfig config)
    : WebSocketClient(std::move(config), IncomingQueue::create(kIncomingCapacity)) {}

// Takes both ends of one queue, so that the two members, one of them const, can be initialised
// from the same pair.
WebSocketClient::WebSocketClient(WebSocketConfig config, IncomingQueue::Ends incoming)
    : config_(std::move(config)),
      incoming_tx_(std::move(incoming.sender)),
      incoming_rx_(std::move(incoming.receiver)) {}

WebSocketClient::~WebSocketClient() { link_->stop_writer(); }

std::string_view WebSocketClient::extract_host(std::string_view url) {
  if (url.starts_with("wss://") || url.starts_with("ws://")) url.remove_prefix(url.find("//") + 2);
  const std::string_view host = url.substr(0, url.find('/'));
  return host.empty() ? "localhost" : host;
}

std::optional<IncomingQueue::Receiver> WebSocketClient::take_receiver() {
  return std::exchange(incoming_rx_, std::nullopt);
}

Task<Result<>> WebSocketClient::connect() {
  if (!token_) co_return fail("No authentication token");
  link_->closing = false;
  const auto request = UpgradeRequest::build(config_.url, extract_host(config_.url), *token_);
  if (!request) co_return fail("Failed to build WebSocket request: {}", request.error());

  log::info("Connecting to WebSocket: {}", request->loggable_url);
  const WebSocket socket;
  const Result<> opened = co_await open_in_time(socket, *request);
  if (opened) start_tasks(socket);
  co_return opened;
}

void WebSocketClient::start_tasks(const WebSocket& socket) {
  // The new sender is in place before `connected` turns true, so a caller who waits for that flag
  // doesn't find the queue missing.
  auto outgoing = OutgoingQueue::create(kOutgoingCapacity);
  *link_->outgoing_tx.lock() = std::move(outgoing.sender);
  link_->connected = true;
  log::info("WebSocket connected and authenticated");
  runtime::spawn(run_writer(socket, std::move(outgoing.receiver), link_));
  runtime::spawn(run_reader(socket, incoming_tx_, link_));
  runtime::spawn(run_keepalive(socket, link_));
}

Task<> WebSocketClient::disconnect() {
  link_->closing = true;
  link_->connected = false;
  link_->stop_writer();
  log::info("WebSocket disconnected");
  co_return;
}

Task<bool> WebSocketClient::send(Message message) {
  // Copies the sender and lets go of the lock at the end of the statement; otherwise a push
  // waiting for room would hold up everyone else who needs it.
  const std::optional<OutgoingQueue::Sender> outgoing = *link_->outgoing_tx.lock();
  if (!outgoing) co_return false;
  co_return co_await outgoing->push(std::move(message));
}

Task<bool> WebSocketClient::send_json(const protocol::JsonMessage& message) {
  return send(message.to_json());
}

Task<bool> WebSocketClient::send_binary(const protocol::BinaryMessage& message) {
  return send(message.to_bytes());
}

Task<bool> WebSocketClient::send_audio_chunk(protocol::Bytes data) {
  // A clock before 1970 gives 0; without the clamp, -1 would turn into 4294967295.
  const auto timestamp = static_cast<std::uint32_t>(std::max<std::int64_t>(util::unix_time(), 0));
  // The number is taken at the call, not when the task is awaited, and is used up even if the send
  // then fails. The first chunk gets 0.
  return send_binary(
      {protocol::MessageType::AudioChunk, sequence_counter_++, timestamp, std::move(data)});
}

Task<bool> WebSocketClient::start_recording(const protocol::RecordingContext& context) {
  return send_json({"start_recording", json::encode(context)});
}

Task<bool> WebSocketClient::stop_recording() { return send_json({"stop_recording", nullptr}); }

}  // namespace talvora::network
