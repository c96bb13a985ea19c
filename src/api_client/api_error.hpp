#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace talvora::api_client {

struct ApiError {
  std::string message;
  /// The HTTP status, when the server answered with one outside 200 to 299.
  std::optional<int> status;
};

/// Leads the error of an operation whose access token the server refused.
inline constexpr std::string_view kAuthInvalid = "AUTH_INVALID:";

inline std::string auth_invalid_err(std::string_view context, std::string_view body) {
  return std::string(kAuthInvalid).append(context).append(": ").append(body);
}

}  // namespace talvora::api_client
