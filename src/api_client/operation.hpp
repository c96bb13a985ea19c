#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "api_client/api_error.hpp"
#include "api_client/http.hpp"

namespace talvora::api_client {

/// What sets one REST operation apart from the others.
struct Operation {
  std::string method;
  std::string path;
  std::optional<std::string> body;
  /// Whether it sends the access token.
  bool bearer = true;
  /// The password or token in the body.
  std::string secret;

  /// Leads the error text when the server refuses.
  std::string_view context;
  /// Whether the "detail" of a refusal stands for its whole body.
  bool prefers_detail = false;
  /// Whether the error goes to the log rather than to the user, and so carries what the log line
  /// does in place of the body.
  bool error_is_logged = false;

  /// The log line before the request, if any.
  std::string start_line;
  /// Leads the log line of a refusal, if there is to be one.
  std::string_view refusal_line;
};

/// Logs an answer whose status is no success, with its status and its "detail" only, and makes
/// the operation's error of it.
ApiError refusal(const Operation& operation, const http::Request& request,
                 const http::Response& response);

}  // namespace talvora::api_client
