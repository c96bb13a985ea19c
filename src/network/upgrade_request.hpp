#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "util/result.hpp"

namespace talvora::network {

struct Endpoint {
  /// A name or an address, the latter without brackets.
  std::string host;
  std::uint16_t port;
  bool tls;
};

/// Where a WebSocket is opened, and what its upgrade request says.
struct UpgradeRequest {
  Endpoint endpoint;
  std::string target;
  std::string host_header;
  std::string authorization;
  /// The URL without its user-info and query, which may hold secrets.
  std::string loggable_url;

  static Result<UpgradeRequest> build(std::string_view url, std::string_view host_header,
                                      std::string_view token);
};

}  // namespace talvora::network
