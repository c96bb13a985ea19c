#pragma once

#include <boost/asio/buffer.hpp>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <functional>
#include <memory>
#include <vector>

#include "network/upgrade_request.hpp"
#include "runtime/oneshot.hpp"

namespace talvora::network {

using boost::system::error_code;

/// A TCP connection, with or without TLS, as one Asio stream type, so that the WebSocket layer is
/// compiled once. Its handlers run on its strand; the stream operations must be started there.
class Transport {
 public:
  using executor_type = boost::asio::any_io_executor;
  using Completion = std::move_only_function<void(error_code, std::size_t)>;

  Transport();
  ~Transport();

  executor_type get_executor() { return strand_; }

  /// Calls `start` on the strand with a completion handler and waits for that.
  template <class Start>
  Task<error_code> perform(Start start) {
    const runtime::Oneshot<error_code> done;
    boost::asio::dispatch(strand_,
                          [&] { start([done](error_code ec, auto...) { done.set(ec); }); });
    co_return co_await done.wait();
  }

  /// Resolves, connects and, for TLS, verifies the peer's certificate and name. No time limit.
  Task<Result<>> connect(const Endpoint& endpoint);

  /// Fails every operation, running or yet to come. On the strand only.
  void close();

  template <class Buffers>
  void async_read_some(const Buffers& buffers, Completion done) {
    read_into(first_with_room(buffers), std::move(done));
  }

  /// Gathers the buffers, so that a frame's header and payload leave in one TLS record.
  template <class Buffers>
  void async_write_some(const Buffers& buffers, Completion done) {
    gathered_.resize(boost::asio::buffer_size(buffers));
    boost::asio::buffer_copy(boost::asio::buffer(gathered_), buffers);
    write_gathered(std::move(done));
  }

 private:
  struct Tls;

  template <class Buffers>
  static boost::asio::mutable_buffer first_with_room(const Buffers& buffers) {
    const auto end = boost::asio::buffer_sequence_end(buffers);
    for (auto it = boost::asio::buffer_sequence_begin(buffers); it != end; ++it) {
      if (const boost::asio::mutable_buffer buffer = *it; buffer.size() > 0) return buffer;
    }
    return {};
  }

  Task<error_code> connect_tcp(const Endpoint& endpoint);
  Task<Result<>> start_tls(const std::string& host);
  void read_into(boost::asio::mutable_buffer buffer, Completion done);
  void write_gathered(Completion done);

  const executor_type strand_;
  boost::asio::ip::tcp::socket socket_;
  std::unique_ptr<Tls> tls_;
  std::vector<char> gathered_;
  bool closed_ = false;
};

}  // namespace talvora::network
