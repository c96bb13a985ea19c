#include "network/websocket.hpp"

#include <boost/asio/post.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket/stream.hpp>

#include "network/transport.hpp"
#include "log/log.hpp"
#include "runtime/mutex.hpp"

namespace talvora::network {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;

// Beast finds these two by argument-dependent look-up.
void beast_close_socket(Transport& transport) { transport.close(); }

/// Once the close messages are exchanged, waiting for the server to hang up could take for ever.
template <class Handler>
void async_teardown(beast::role_type, Transport& transport, Handler&& handler) {
  transport.close();
  asio::post(transport.get_executor(),
             beast::bind_front_handler(std::forward<Handler>(handler), error_code()));
}

namespace {

/// Gives Beast's request our headers and no others. The key stays: Beast checks the answer by it.
void rewrite_headers(websocket::request_type& http_request, const UpgradeRequest& request) {
  const std::string key(http_request[http::field::sec_websocket_key]);
  http_request.clear();
  http_request.insert("Host", request.host_header);
  http_request.insert("Upgrade", "websocket");
  http_request.insert("Connection", "Upgrade");
  http_request.insert("Sec-WebSocket-Key", key);
  http_request.insert("Sec-WebSocket-Version", "13");
  http_request.insert("Authorization", request.authorization);
}

ReadEnd::Kind kind_of(error_code ec) {
  if (ec == websocket::error::closed) return ReadEnd::Kind::ClosedByServer;
  if (ec == asio::error::eof) return ReadEnd::Kind::StreamEnded;
  return ReadEnd::Kind::Error;
}

runtime::CancelTimer abort_after(runtime::Duration limit, const WebSocket& socket) {
  return runtime::call_after(limit, [socket] { socket.abort(); });
}

/// The write under way, if any, for the one timer that watches them all.
struct WriteWatch {
  std::optional<runtime::Instant> started;
  bool timer_set = false;
};

}  // namespace

struct WebSocket::Stream : websocket::stream<Transport, /*deflateSupported=*/false> {
  /// Set by the next pong that is read.
  runtime::Mutex<std::optional<runtime::Oneshot<>>> awaited_pong;
  /// Beast takes one ping at a time, and on a stalled link one may never leave.
  std::atomic<bool> pinging = false;

  runtime::Mutex<WriteWatch> write_watch;

  void on_control_frame(websocket::frame_type type) {
    if (type == websocket::frame_type::ping) log::debug("Received ping");
    if (type != websocket::frame_type::pong) return;
    log::debug("Received pong");
    if (const auto pong = std::exchange(*awaited_pong.lock(), std::nullopt)) pong->set();
  }

  /// Fails every operation, running or yet to come.
  static void abort(std::shared_ptr<Stream> stream) {
    const auto executor = stream->get_executor();
    asio::post(executor, [stream = std::move(stream)] { stream->next_layer().close(); });
  }

  /// Aborts the connection once a write has taken `kWriteLimit`. Audio goes out in 50 writes a
  /// second, so rather than set and cancel a timer for each, one timer looks at the write under
  /// way and is set again while writes go on.
  static void begin_write(const std::shared_ptr<Stream>& stream) {
    const auto watch = stream->write_watch.lock();
    watch->started = runtime::now();
    if (!std::exchange(watch->timer_set, true)) check_write_after(stream, kWriteLimit);
  }

  void end_write() { write_watch.lock()->started.reset(); }

  static void check_write_after(std::weak_ptr<Stream> weak, runtime::Duration delay) {
    runtime::call_after(delay, [weak] {
      const auto stream = weak.lock();
      if (!stream) return;
      auto watch = stream->write_watch.lock();
      if (!watch->started) {
        watch->timer_set = false;
        return;
      }
      const runtime::Duration taken = runtime::now() - *watch->started;
      if (taken < kWriteLimit) {
        check_write_after(weak, kWriteLimit - taken);
        return;
      }
      watch->timer_set = false;
      watch.unlock();
      abort(stream);
    });
  }
};

WebSocket::WebSocket() : stream_(std::make_shared<Stream>()) {
  stream_->auto_fragment(false);
  // The callback belongs to the stream, so the stream outlives every call of it.
  stream_->control_callback(
      [stream = stream_.get()](websocket::frame_type type, beast::string_view) {
        stream->on_control_frame(type);
      });
}

Task<Result<>> WebSocket::open(const UpgradeRequest& request) const {
  const Result<> connected = co_await stream_->next_layer().connect(request.endpoint);
  if (!connected) co_return connected;

  stream_->set_option(
      websocket::stream_base::decorator([request](websocket::request_type& http_request) {
        rewrite_headers(http_request, request);
      }));
  websocket::response_type response;
  const error_code ec = co_await stream_->next_layer().perform([&](auto done) {
    stream_->async_handshake(response, request.host_header, request.target, done);
  });

  if (ec == websocket::error::upgrade_declined) {
    co_return fail("HTTP error: {} {}", response.result_int(),
                   std::string(http::obsolete_reason(response.result())));
  }
  if (ec) co_return fail(ec.message());
  co_return Result<>();
}

Task<std::expected<Message, ReadEnd>> WebSocket::read() const {
  beast::flat_buffer buffer;
  bool is_text = false;
  const error_code ec = co_await stream_->next_layer().perform([&](auto done) {
    stream_->async_read(buffer, [&, done](error_code ec, std::size_t) {
      is_text = stream_->got_text();
      done(ec);
    });
  });
  if (ec) co_return std::unexpected(ReadEnd{kind_of(ec), ec.message()});

  const auto* const bytes = static_cast<const std::uint8_t*>(buffer.data().data());
  if (is_text) co_return std::string(bytes, bytes + buffer.size());
  co_return protocol::Bytes(bytes, bytes + buffer.size());
}

Task<bool> WebSocket::write(const Message& message) const {
  const auto bytes =
      std::visit([](const auto& m) { return asio::const_buffer(m.data(), m.size()); }, message);
  Stream::begin_write(stream_);
  const error_code ec = co_await stream_->next_layer().perform([&](auto done) {
    stream_->text(std::holds_alternative<std::string>(message));
    stream_->async_write(bytes, done);
  });
  stream_->end_write();
  co_return !ec;
}

Task<bool> WebSocket::ping(runtime::Duration limit) const {
  const runtime::Oneshot<> pong;
  *stream_->awaited_pong.lock() = pong;
  // Not awaited: on a stalled link the ping itself may never leave, and the limit must hold.
  if (!stream_->pinging.exchange(true)) {
    asio::dispatch(stream_->get_executor(), [stream = stream_] {
      stream->async_ping({}, [stream](error_code) { stream->pinging = false; });
    });
  }
  const std::optional<std::monostate> answered = co_await pong.wait_for(limit);
  co_return answered.has_value();
}

Task<> WebSocket::close() const {
  const auto cancel_abort = abort_after(kCloseLimit, *this);
  co_await stream_->next_layer().perform(
      [&](auto done) { stream_->async_close(websocket::close_code::none, done); });
  cancel_abort();
}

void WebSocket::abort() const { Stream::abort(stream_); }

}  // namespace talvora::network
