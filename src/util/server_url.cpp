#include "util/server_url.hpp"

#include <fmt/format.h>

#include <boost/url/parse.hpp>

#include "util/server_url_view.hpp"
#include "util/text.hpp"
#include "util/unicode.hpp"

namespace talvora::util {
namespace {

namespace urls = boost::urls;

bool is_loopback(const urls::url_view& url) {
  switch (url.host_type()) {
    case urls::host_type::ipv4: return url.host_ipv4_address().is_loopback();
    case urls::host_type::ipv6: return url.host_ipv6_address().is_loopback();
    case urls::host_type::name: return equals_ignoring_ascii_case(url.host_address(), "localhost");
    default: return false;
  }
}

}  // namespace

std::optional<boost::urls::url_view> parse_server_url(std::string_view url) {
  const auto parsed = urls::parse_uri(url);
  if (!parsed) return std::nullopt;
  // Boost.URL 1.81 takes "http://127.0.0.1.example.org/" for the host 127.0.0.1 and the path
  // ".example.org/", where the HTTP library sees the host 127.0.0.1.example.org.
  const auto path = parsed->encoded_path();
  if (parsed->has_authority() && !path.empty() && !path.starts_with('/')) return std::nullopt;
  return *parsed;
}

bool carries_credentials_safely(std::string_view url) {
  const auto parsed = parse_server_url(url);
  if (!parsed) return false;
  switch (parsed->scheme_id()) {
    case urls::scheme::https:
    case urls::scheme::wss: return true;
    case urls::scheme::http:
    case urls::scheme::ws: return is_loopback(*parsed);
    default: return false;
  }
}

std::optional<std::string> server_of(std::string_view url) {
  const auto parsed = parse_server_url(url);
  if (!parsed) return std::nullopt;
  const std::string scheme = to_lower(parsed->scheme());
  const std::string host = to_lower(parsed->host_address());
  const bool tls = scheme == "https" || scheme == "wss";
  const auto port = parsed->port().empty() ? std::optional<std::uint16_t>(tls ? 443 : 80)
                                           : parse_port(parsed->port());
  return fmt::format("{}://{}:{}", scheme, host,
                     port ? std::to_string(*port) : std::string(parsed->port()));
}

}  // namespace talvora::util
