#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "util/result.hpp"

namespace talvora::shell {

struct Fetch {
  std::string url;
  /// For the whole transfer; connecting has a shorter limit of its own.
  std::chrono::seconds time_limit;
  std::size_t max_bytes;
  /// When the answer's headers have come: its length, when the server gives one.
  std::function<void(std::optional<std::uint64_t> length)> on_start = [](auto) {};
  std::function<void(std::size_t bytes)> on_chunk = [](std::size_t) {};
};

/// GETs an HTTPS URL with the server's certificate and name verified. A redirect is followed only
/// to the same host and port, over HTTPS again. Fails unless the answer is a success.
Result<std::string> fetch_https(const Fetch& fetch);

}  // namespace talvora::shell
