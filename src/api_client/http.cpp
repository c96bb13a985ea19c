/*
 * Carries out HTTP requests with libcurl, whose blocking calls run through `runtime::blocking`.
 * `Client::send` borrows an idle handle or makes one, and a `Transfer` configures it, performs the
 * request and collects status and body through callbacks. The `Transfer` then resets the handle,
 * which goes back to the idle list with its connections still open. A status of zero after the
 * transfer means that no complete answer headers came.
 */
#include "api_client/http.hpp"

#include <curl/curl.h>

#include <boost/beast/http/status.hpp>
#include <cstdlib>
#include <stdexcept>

#include "runtime/runtime.hpp"
#include "util/text.hpp"
#include "util/unicode.hpp"

namespace talvora::api_client::http {
namespace {

// Applies beside the request's own limit, and the shorter one wins: a request limited to 5 seconds
// never gets these 10.
constexpr long kConnectLimitMs = 10'000;

std::string_view charset_of(std::string_view content_type) {
  for (const std::string_view parameter : util::split(content_type, ';')) {
    const auto sides = util::split(parameter, '=');
    if (sides.size() == 2 && util::equals_ignoring_ascii_case(util::trim(sides[0]), "charset")) {
      const std::string_view name = util::trim(sides[1]);
      // Strips the quotes: `text/html; charset="GBK"` gives `GBK`, five characters cut to the
      // middle three.
      return name.size() > 2 && name.starts_with('"') ? name.substr(1, name.size() - 2) : name;
    }
  }
  return "utf-8";
}

/// One request on a borrowed handle.
class Transfer {
 public:
  Transfer(CURL* curl, const Request& request) : curl_(curl), request_(request) {}
  Transfer(const Transfer&) = delete;
  ~Transfer() {
    // The handle still points at the header list, the error buffer and this object, so it must
    // forget them before they go. A reset keeps the open connections.
    curl_easy_reset(curl_);
    curl_slist_free_all(headers_);
  }

  Result<Response> run() {
    // A line break in the token would end the header and start another one.
    if (request_.bearer_token && std::ranges::any_of(*request_.bearer_token, is_ascii_control)) {
      return fail("the token is not a valid header value");
    }
    set_policy();
    set_request();
    set_receivers();

    const CURLcode code = curl_easy_perform(curl_);
    // `on_attempt` aborted a repeat, and libcurl's own message would speak only of a callback.
    if (attempts_ > 1) return fail("the connection closed without an answer");
    const std::string failure = *error_ ? error_ : curl_easy_strerror(code);
    // A timeout fails the whole request even when the headers came. Any other error after the
    // headers keeps the status: a 500 whose body breaks off is still reported as 500, with the
    // failure in `body`.
    if (status_ == 0 || code == CURLE_OPERATION_TIMEDOUT) return fail(failure);

    const char* content_type = nullptr;
    curl_easy_getinfo(curl_, CURLINFO_CONTENT_TYPE, &content_type);
    Response response{status_, content_type ? content_type : "", std::move(body_)};
    if (code != CURLE_OK) response.body = fail(failure);
    return response;
  }

 private:
  static bool is_ascii_control(unsigned char c) { return c < 0x20 || c == 0x7f; }

  // The option goes through a variadic call without conversion, so numbers must be passed as
  // `long`, hence the `1L` and the casts.
  void set(CURLoption option, auto value) { curl_easy_setopt(curl_, option, value); }
  void add_header(const std::string& line) { headers_ = curl_slist_append(headers_, line.c_str()); }

  void set_policy() {
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    // OpenSSL's own overrides of the trust store, which libcurl would ignore.
    if (const char* file = std::getenv("SSL_CERT_FILE")) set(CURLOPT_CAINFO, file);
    if (const char* directory = std::getenv("SSL_CERT_DIR")) set(CURLOPT_CAPATH, directory);
    set(CURLOPT_CONNECTTIMEOUT_MS, kConnectLimitMs);
    set(CURLOPT_TIMEOUT_MS, static_cast<long>(request_.time_limit.count()));
    set(CURLOPT_NOSIGNAL, 1L);
    // Without this, a transfer that has timed out still waits for its name lookup to end.
    set(CURLOPT_QUICK_EXIT, 1L);
    set(CURLOPT_PREREQFUNCTION, on_attempt);
    set(CURLOPT_PREREQDATA, this);
  }

  void set_request() {
    set(CURLOPT_CUSTOMREQUEST, request_.method.c_str());
    set(CURLOPT_URL, request_.url.c_str());
    if (request_.bearer_token) add_header("Authorization: Bearer " + *request_.bearer_token);
    if (request_.json_body) {
      set(CURLOPT_POSTFIELDS, request_.json_body->c_str());
      add_header("Content-Type: application/json");
      add_header("Expect:");  // Saves a round trip before a large body.
    }
    set(CURLOPT_HTTPHEADER, headers_);
  }

  void set_receivers() {
    set(CURLOPT_ERRORBUFFER, error_);
    set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    set(CURLOPT_HEADERFUNCTION, on_header_line);
    set(CURLOPT_HEADERDATA, this);
    set(CURLOPT_WRITEFUNCTION, on_body_bytes);
    set(CURLOPT_WRITEDATA, this);
  }

  // libcurl repeats a request when a reused connection breaks, but the server may have acted on it.
  static int on_attempt(Transfer* self, char*, char*, int, int) {
    return ++self->attempts_ == 1 ? CURL_PREREQFUNC_OK : CURL_PREREQFUNC_ABORT;
  }

  static std::size_t on_header_line(char* line, std::size_t, std::size_t size, Transfer* self) {
    long status = 0;
    curl_easy_getinfo(self->curl_, CURLINFO_RESPONSE_CODE, &status);
    // The blank line closes a header block, but an interim one such as 100 is followed by another,
    // so only 200 and above counts.
    const bool ends_final_headers = status >= 200 && util::trim({line, size}).empty();
    if (!ends_final_headers) return size;
    self->status_ = static_cast<int>(status);
    // The error ends the transfer early; `run` still returns a response because `status_` is set
    // first.
    return self->request_.skip_body ? CURL_WRITEFUNC_ERROR : size;
  }

  static std::size_t on_body_bytes(char* bytes, std::size_t, std::size_t size, Transfer* self) {
    self->body_.append(bytes, size);
    return size;
  }

  CURL* curl_;
  const Request& request_;
  curl_slist* headers_ = nullptr;
  char error_[CURL_ERROR_SIZE] = "";
  int attempts_ = 0;
  /// Zero until all headers have arrived.
  int status_ = 0;
  std::string body_;
};

}  // namespace

std::string Response::status_line() const {
  namespace beast = boost::beast::http;
  const std::string reason(beast::obsolete_reason(beast::int_to_status(status)));
  return fmt::format("{} {}", status, reason);
}

Result<std::string> Response::text() const {
  if (!body) return body;
  return util::to_utf8(*body, charset_of(content_type));
}

Client::Client() {
  // Runs once for all clients, and its result is kept, so after a failure every later constructor
  // throws as well.
  static const CURLcode started = curl_global_init(CURL_GLOBAL_DEFAULT);
  if (started != CURLE_OK) throw std::runtime_error(curl_easy_strerror(started));
}

Task<Result<Response>> Client::send(const Request& request) {
  co_return co_await runtime::blocking([&] {
    Handle handle = take_handle();
    // The temporary `Transfer` is destroyed at the end of this statement, so the handle is already
    // reset when the next line offers it to other threads.
    auto response = Transfer(handle.get(), request).run();
    idle_handles_.lock()->push_back(std::move(handle));
    return response;
  });
}

Client::Handle Client::take_handle() {
  const auto idle = idle_handles_.lock();
  // Each transfer that finds no idle handle adds one, so the list grows to the highest number of
  // simultaneous transfers.
  if (idle->empty()) return {curl_easy_init(), curl_easy_cleanup};
  Handle handle = std::move(idle->back());
  idle->pop_back();
  return handle;
}

}  // namespace talvora::api_client::http
