#include "api_client/operation.hpp"

#include "platform/log/log.hpp"
#include "util/json.hpp"
#include "util/text.hpp"

namespace talvora::api_client {
namespace {

std::optional<std::string> detail_of(std::string_view body) {
  const auto value = json::parse(body);
  return value ? json::string_member(*value, "detail") : std::nullopt;
}

}  // namespace

std::string without_secret(std::string_view text, const std::string& secret) {
  if (secret.empty()) return std::string(text);
  const std::string as_json = json::compact(Json(secret));
  return util::replace_all(util::replace_all(text, as_json, R"("***")"), secret, "***");
}

ApiError refusal(const Operation& operation, const http::Request& request,
                 const http::Response& response) {
  const std::string body = response.text().value_or("Unknown error");
  if (!operation.refusal_line.empty()) {
    log::error("{}: {}{}", operation.refusal_line,
               operation.logs_status ? response.status_line() + " - " : "",
               without_secret(body, request.bearer_token.value_or(operation.secret)));
  }
  if (operation.bearer && (response.status == 401 || response.status == 403)) {
    return {auth_invalid_err(operation.context, body), response.status};
  }
  const std::string reason = operation.prefers_detail ? detail_of(body).value_or(body) : body;
  return {fmt::format("{}: {}", operation.context, reason), response.status};
}

}  // namespace talvora::api_client
