#include "api_client/operation.hpp"

#include <span>

#include "log/log.hpp"
#include "util/json.hpp"
#include "util/text.hpp"

namespace talvora::api_client {
namespace {

std::optional<std::string> detail_of(std::string_view body) {
  const auto value = json::parse(body);
  return value ? json::string_member(*value, "detail") : std::nullopt;
}

std::string masked_text(std::string_view text, std::span<const std::string> secrets) {
  std::string result(text);
  for (const auto& secret : secrets) {
    if (!secret.empty()) result = util::replace_all(result, secret, "***");
  }
  return result;
}

/// Masks the secrets in every text of a decoded value, keys included.
Json masked(const Json& value, std::span<const std::string> secrets) {
  if (value.is_string()) return masked_text(value.get<std::string>(), secrets);
  Json copy = value.is_object() ? Json::object() : value;
  if (value.is_array()) {
    copy = Json::array();
    for (const Json& item : value) copy.push_back(masked(item, secrets));
  }
  if (value.is_object()) {
    for (const auto& [key, member] : value.items()) {
      copy[masked_text(key, secrets)] = masked(member, secrets);
    }
  }
  return copy;
}

/// The status, and the "detail" of the answer with the request's secrets masked. Nothing else of
/// the body: a server may quote a secret in any form, and only the decoded one can be matched.
std::string summary_of(const http::Response& response, std::span<const std::string> secrets) {
  const std::string status = response.status_line();
  const auto body = response.text();
  const auto value = json::parse(body.value_or(""));
  if (!value || !value->is_object() || !value->contains("detail")) return status;
  const Json detail = masked(value->at("detail"), secrets);
  return status + " - " + (detail.is_string() ? detail.get<std::string>() : json::compact(detail));
}

}  // namespace

ApiError refusal(const Operation& operation, const http::Request& request,
                 const http::Response& response) {
  std::vector<std::string> secrets{operation.secret};
  if (request.bearer_token) secrets.push_back(*request.bearer_token);
  const std::string summary = summary_of(response, secrets);
  if (!operation.refusal_line.empty()) log::error("{}: {}", operation.refusal_line, summary);

  const std::string body = response.text().value_or("Unknown error");
  if (operation.bearer && (response.status == 401 || response.status == 403)) {
    return {auth_invalid_err(operation.context, body), response.status};
  }
  std::string reason = body;
  if (operation.error_is_logged) {
    reason = summary;
  } else if (operation.prefers_detail) {
    reason = detail_of(body).value_or(body);
  }
  return {fmt::format("{}: {}", operation.context, reason), response.status};
}

}  // namespace talvora::api_client
