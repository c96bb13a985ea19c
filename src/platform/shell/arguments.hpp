#pragma once

#include <stdexcept>
#include <string_view>

#include "platform/shell/invoke.hpp"
#include "util/json_record.hpp"

namespace talvora::shell {

/// Ends a command before its body runs; `what()` is the text of the rejection.
struct ArgumentError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

inline ArgumentError invalid_argument(const Request& request, std::string_view key,
                                      std::string_view reason) {
  return ArgumentError(
      fmt::format("invalid args `{}` for command `{}`: {}", key, request.command, reason));
}

/// The page's argument `key`, which may be absent only for a `std::optional`.
template <class T>
T argument(const Request& request, std::string_view key) {
  const auto found = request.args.find(key);
  if (found == request.args.end()) {
    if constexpr (json::detail::kIsOptional<T>) return std::nullopt;
    throw ArgumentError(fmt::format("command {} missing required key {}", request.command, key));
  }
  auto value = json::decode<T>(*found);
  if (!value) throw invalid_argument(request, key, value.error());
  return std::move(*value);
}

}  // namespace talvora::shell
