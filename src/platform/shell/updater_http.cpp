/*
 * Fetches a body over HTTPS into memory, within limits on time and size. fetch_https runs one
 * Transfer per request and follows redirects itself, so that it can compare each target's origin
 * with the first URL's before any request goes there. During a transfer, libcurl calls back into
 * the Transfer, which collects the body, reports progress and stops an answer that grows too
 * large.
 */
#include "platform/shell/updater_http.hpp"

#include <curl/curl.h>

#include <cstdlib>
#include <memory>

namespace talvora::shell {
namespace {

constexpr long kConnectLimitMs = 10'000;
// A server that sends nothing for this long has gone, whatever the total limit says.
constexpr long kStallLimitSeconds = 30;
// Five redirects are followed, which makes six requests at most; a sixth redirect is an error.
constexpr int kMaxRedirects = 5;

using Url = std::unique_ptr<CURLU, decltype(&curl_url_cleanup)>;

/// "host:port" of an HTTPS URL; none for any other URL.
std::optional<std::string> https_origin(const std::string& text) {
  const Url url(curl_url(), curl_url_cleanup);
  char* scheme = nullptr;
  char* host = nullptr;
  char* port = nullptr;
  std::optional<std::string> origin;
  if (curl_url_set(url.get(), CURLUPART_URL, text.c_str(), 0) == CURLUE_OK &&
      curl_url_get(url.get(), CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
      curl_url_get(url.get(), CURLUPART_HOST, &host, 0) == CURLUE_OK &&
      curl_url_get(url.get(), CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK &&
      std::string_view(scheme) == "https") {
    origin = fmt::format("{}:{}", host, port);
  }
  // libcurl allocates these strings for the caller. Those that were not reached are still null,
  // which curl_free accepts.
  curl_free(scheme);
  curl_free(host);
  curl_free(port);
  return origin;
}

// Serves a single request, since nothing resets the body, the error text or the flags. The Fetch
// is held by reference and must outlive it.
class Transfer {
 public:
  explicit Transfer(const Fetch& fetch) : fetch_(fetch) {}

  /// The status, or why no answer came; the body is in `body`.
  Result<long> run(const std::string& url) {
    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(),
                                                                   curl_easy_cleanup);
    // Borrowed from `curl` for the callbacks, and valid only until run returns.
    curl_ = curl.get();
    set(CURLOPT_URL, url.c_str());
    set(CURLOPT_PROTOCOLS_STR, "https");
    // OpenSSL's own overrides of the trust store, which libcurl would ignore.
    if (const char* file = std::getenv("SSL_CERT_FILE")) set(CURLOPT_CAINFO, file);
    if (const char* directory = std::getenv("SSL_CERT_DIR")) set(CURLOPT_CAPATH, directory);
    set(CURLOPT_CONNECTTIMEOUT_MS, kConnectLimitMs);
    set(CURLOPT_TIMEOUT_MS, static_cast<long>(fetch_.time_limit.count() * 1000));
    set(CURLOPT_LOW_SPEED_LIMIT, 1L);
    set(CURLOPT_LOW_SPEED_TIME, kStallLimitSeconds);
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_ERRORBUFFER, error_);
    set(CURLOPT_HEADERFUNCTION, on_header_line);
    set(CURLOPT_HEADERDATA, this);
    set(CURLOPT_WRITEFUNCTION, on_body_bytes);
    set(CURLOPT_WRITEDATA, this);

    const CURLcode code = curl_easy_perform(curl_);
    // Asked first, because libcurl would report the stop from a callback only as a general write
    // error.
    if (too_large_) return fail("the answer is larger than {} bytes", fetch_.max_bytes);
    if (code != CURLE_OK) return fail("{}", *error_ ? error_ : curl_easy_strerror(code));
    long status = 0;
    curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 300 && status < 400) {
      char* location = nullptr;
      curl_easy_getinfo(curl_, CURLINFO_REDIRECT_URL, &location);
      // Copied, because the string belongs to the handle, which is gone after run. It stays empty
      // for an answer such as 304 that names no location.
      redirect_ = location ? location : "";
    }
    return status;
  }

  std::string body;
  std::string redirect_;

 private:
  // curl_easy_setopt is variadic and converts nothing, so numbers must be passed as long, as in
  // 1L.
  void set(CURLoption option, auto value) { curl_easy_setopt(curl_, option, value); }

  static std::size_t on_header_line(char* line, std::size_t, std::size_t size, Transfer* self) {
    long status = 0;
    curl_easy_getinfo(self->curl_, CURLINFO_RESPONSE_CODE, &status);
    const std::string_view text(line, size);
    // The empty line ends the headers. The status keeps out the header blocks of interim answers
    // and redirects, so on_start is called only for a body that will be kept.
    if (status >= 200 && status < 300 && (text == "\r\n" || text == "\n")) {
      curl_off_t length = -1;
      curl_easy_getinfo(self->curl_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
      // Refuses an announced length over the limit before the body arrives. A length of -1 means
      // unknown and is passed on as none.
      if (length > static_cast<curl_off_t>(self->fetch_.max_bytes)) {
        self->too_large_ = true;
        return CURL_WRITEFUNC_ERROR;
      }
      self->fetch_.on_start(length >= 0 ? std::optional<std::uint64_t>(length) : std::nullopt);
    }
    return size;
  }

  static std::size_t on_body_bytes(char* bytes, std::size_t, std::size_t size, Transfer* self) {
    long status = 0;
    curl_easy_getinfo(self->curl_, CURLINFO_RESPONSE_CODE, &status);
    // Returning the full size tells libcurl to go on; any other number would abort the transfer
    // and hide the status.
    if (status < 200 || status >= 300) return size;  // A redirect's or a refusal's page.
    // Counted for each chunk, as the server may have announced no length.
    if (self->body.size() + size > self->fetch_.max_bytes) {
      self->too_large_ = true;
      return CURL_WRITEFUNC_ERROR;
    }
    self->body.append(bytes, size);
    self->fetch_.on_chunk(size);
    return size;
  }

  const Fetch& fetch_;
  CURL* curl_ = nullptr;
  char error_[CURL_ERROR_SIZE] = "";
  bool too_large_ = false;
};

}  // namespace

Result<std::string> fetch_https(const Fetch& fetch) {
  // A static local is initialised once even when several threads arrive together, and a failure is
  // remembered for later calls.
  static const CURLcode started = curl_global_init(CURL_GLOBAL_DEFAULT);
  if (started != CURLE_OK) return fail("{}", curl_easy_strerror(started));

  const auto origin = https_origin(fetch.url);
  if (!origin) return fail("not an HTTPS URL: {}", fetch.url);
  std::string url = fetch.url;
  for (int redirects = 0;; ++redirects) {
    Transfer transfer(fetch);
    const auto status = transfer.run(url);
    if (!status) return std::unexpected(status.error());
    if (*status >= 200 && *status < 300) return std::move(transfer.body);
    if (transfer.redirect_.empty()) return fail("{} answered with status {}", url, *status);
    if (redirects == kMaxRedirects) return fail("{} redirects too often", fetch.url);
    // A redirect to a plain HTTP URL has no origin here and is refused as well.
    if (https_origin(transfer.redirect_) != origin) {
      return fail("{} redirects to another host: {}", url, transfer.redirect_);
    }
    url = transfer.redirect_;
  }
}

}  // namespace talvora::shell
