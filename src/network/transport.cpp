#include "network/transport.hpp"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/strand.hpp>

#include "log/log.hpp"

namespace talvora::network {
namespace {

namespace asio = boost::asio;
using asio::ip::tcp;

asio::ssl::context verifying_context() {
  asio::ssl::context context(asio::ssl::context::tls_client);
  SSL_CTX_set_min_proto_version(context.native_handle(), TLS1_2_VERSION);
  context.set_default_verify_paths();
  context.set_verify_mode(asio::ssl::verify_peer);
  return context;
}

/// Makes the handshake ask for `host` and accept no certificate that names another.
bool expect_host(SSL* ssl, const std::string& host) {
  const bool is_address = X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), host.c_str());
  return is_address ||
         (SSL_set1_host(ssl, host.c_str()) && SSL_set_tlsext_host_name(ssl, host.c_str()));
}

/// A write that completes at once finishes on the thread that started it, after what that thread
/// is running, instead of waking another worker for it: one audio frame, one woken worker.
struct Continuation {
  Transport::Completion done;

  void operator()(error_code ec, std::size_t size) { done(ec, size); }
  friend bool asio_handler_is_continuation(Continuation*) { return true; }
};

}  // namespace

struct Transport::Tls {
  explicit Tls(tcp::socket& socket) : stream(socket, context) {}

  asio::ssl::context context = verifying_context();
  asio::ssl::stream<tcp::socket&> stream;
};

Transport::Transport() : strand_(asio::make_strand(runtime::io_context())), socket_(strand_) {}
Transport::~Transport() = default;

Task<Result<>> Transport::connect(const Endpoint& endpoint) {
  const error_code ec = co_await connect_tcp(endpoint);
  if (ec) co_return fail(ec.message());
  if (!endpoint.tls) co_return Result<>();
  co_return co_await start_tls(endpoint.host);
}

Task<error_code> Transport::connect_tcp(const Endpoint& endpoint) {
  // Asio resolves on a single thread, where one hanging look-up would hold up every later one.
  error_code unresolved;
  const auto addresses = co_await runtime::blocking([&] {
    return tcp::resolver(strand_).resolve(endpoint.host, std::to_string(endpoint.port),
                                          tcp::resolver::numeric_service, unresolved);
  });
  if (unresolved) co_return unresolved;

  co_return co_await perform([&](auto done) {
    if (closed_) return done(asio::error::operation_aborted);
    asio::async_connect(socket_, addresses, [this, done](error_code ec, const tcp::endpoint&) {
      // Audio frames are small and must not wait for the previous one's acknowledgement.
      if (!ec) socket_.set_option(tcp::no_delay(true), ec);
      done(ec);
    });
  });
}

Task<Result<>> Transport::start_tls(const std::string& host) {
  // Loading the trusted certificates reads files.
  tls_ = co_await runtime::blocking([&] { return std::make_unique<Tls>(socket_); });
  SSL* const ssl = tls_->stream.native_handle();
  if (!expect_host(ssl, host)) co_return fail("invalid TLS server name");

  const error_code ec = co_await perform(
      [&](auto done) { tls_->stream.async_handshake(asio::ssl::stream_base::client, done); });
  if (!ec) co_return Result<>();

  const long verdict = SSL_get_verify_result(ssl);
  if (verdict == X509_V_OK) co_return fail(ec.message());
  log::warn("Server certificate rejected: {}", X509_verify_cert_error_string(verdict));
  // With the capital, the error sanitiser translates the whole text instead of one word of it.
  co_return fail("Certificate verification failed");
}

void Transport::close() {
  closed_ = true;
  error_code ignored;
  socket_.close(ignored);
}

void Transport::read_into(asio::mutable_buffer buffer, Completion done) {
  if (!tls_) return socket_.async_read_some(buffer, std::move(done));
  tls_->stream.async_read_some(
      buffer, [done = std::move(done)](error_code ec, std::size_t size) mutable {
        // Many servers hang up without ending TLS; WebSocket framing shows any truncation.
        done(ec == asio::ssl::error::stream_truncated ? asio::error::eof : ec, size);
      });
}

void Transport::write_gathered(Completion done) {
  const asio::const_buffer buffer = asio::buffer(gathered_);
  if (!tls_) return socket_.async_write_some(buffer, Continuation{std::move(done)});
  tls_->stream.async_write_some(buffer, Continuation{std::move(done)});
}

}  // namespace talvora::network
