/*
 * Checks a URL and a token and turns them into what opening a WebSocket needs. The scheme decides
 * on TLS and the default port, and the first check that fails ends the build with its message. The
 * request target keeps the query, while the loggable URL is put together without it.
 */
#include "network/upgrade_request.hpp"

#include <algorithm>
#include <boost/url/parse.hpp>

#include "util/text.hpp"

namespace talvora::network {
namespace {

namespace urls = boost::urls;

// Accepts printable ASCII and the empty string; tabs and bytes beyond ASCII are refused too.
bool is_header_safe(std::string_view value) {
  return std::ranges::all_of(value, [](char c) { return c >= ' ' && c <= '~'; });
}

Result<Endpoint> endpoint_of(const urls::url_view& url) {
  const bool tls = url.scheme_id() == urls::scheme::wss;
  if (!tls && url.scheme_id() != urls::scheme::ws) return fail("unsupported URL scheme");
  if (url.encoded_host().empty()) return fail("no host in the URL");
  const std::uint16_t default_port = tls ? 443 : 80;
  const auto port = url.port().empty() ? default_port : util::parse_port(url.port());
  if (!port) return fail("invalid port");
  return Endpoint{url.host_address(), *port, tls};
}

}  // namespace

Result<UpgradeRequest> UpgradeRequest::build(std::string_view url, std::string_view host_header,
                                             std::string_view token) {
  // The parsed parts are views into `url`, so whatever the result keeps is copied into strings.
  const auto parts = urls::parse_uri(url);
  if (!parts) return fail("invalid URL");
  auto endpoint = endpoint_of(*parts);
  if (!endpoint) return fail(endpoint.error());
  // A line break would let the token write headers of its own.
  if (!is_header_safe(token)) return fail("invalid header value");

  const std::string path(parts->encoded_path());
  return UpgradeRequest{
      .endpoint = std::move(*endpoint),
      .target = (path.empty() ? "/" : "") + std::string(parts->encoded_target()),
      .host_header = std::string(host_header),
      .authorization = fmt::format("Bearer {}", token),
      .loggable_url = fmt::format("{}://{}{}", std::string(parts->scheme()),
                                  std::string(parts->encoded_host_and_port()), path)};
}

}  // namespace talvora::network
