/*
 * Turns each account operation into an `Operation` record and sends it along one path, `exchange`,
 * which builds the request, attaches the token, sends it and decodes the JSON answer. `call` wraps
 * that path for methods that return only an error text, while `refresh_token` uses `exchange`
 * directly to keep the HTTP status. An answer of type `LoginResponse` leaves its access token in
 * `token_`, where later operations with `bearer` set find it. `health_check` bypasses this path
 * and sends no token.
 */
#include "api_client/api_client.hpp"

#include "api_client/operation.hpp"
#include "log/log.hpp"
#include "util/server_url.hpp"
#include "util/text.hpp"

namespace talvora::api_client {
namespace {

// Replaces `time_limit_` for the health check, which holds `config_` for reading meanwhile and so
// delays `set_base_url`.
constexpr std::chrono::seconds kHealthCheckLimit(5);

// Leaves `status` empty, which marks an error that is no refusal by the server. The connection
// service signs the user out when a refresh fails with 400, 401 or 403, so an outage reported from
// here keeps the user signed in.
std::unexpected<ApiError> failure(std::string message) {
  return std::unexpected(ApiError{std::move(message)});
}

template <class Answer>
Result<Answer> read_answer(const http::Response& response) {
  // A success status can arrive with a body that broke off; the transfer's own error is then
  // passed on in place of a parse error.
  if (!response.body) return fail(response.body.error());
  return json::read<Answer>(*response.body);
}

std::string credentials_body(const std::string& email, const std::string& password) {
  return json::compact(Json{{"email", email}, {"password", password}});
}

std::string debug_form(const UserPreferenceUpdate& update) {
  return fmt::format(
      "UserPreferenceUpdate {{ preferred_ai_provider: {}, preferred_ai_model: {}, "
      "preferred_asr_provider: {} }}",
      util::debug_form(update.preferred_ai_provider), util::debug_form(update.preferred_ai_model),
      util::debug_form(update.preferred_asr_provider));
}

}  // namespace

ApiClient::ApiClient(std::string base_url, std::chrono::milliseconds time_limit)
    : time_limit_(time_limit), config_(ApiConfig{std::move(base_url)}) {}

Task<> ApiClient::set_base_url(std::string url) {
  // An operation must not call this while it holds `config_` for reading, since the write lock
  // would wait for that very operation.
  const auto config = co_await config_.write();
  config->base_url = std::move(url);
}

Task<std::optional<std::string>> ApiClient::get_token() {
  const auto token = co_await token_.read();
  co_return *token;
}

Task<> ApiClient::set_token(std::string token) {
  const auto held = co_await token_.write();
  *held = std::move(token);
}

Task<> ApiClient::clear_token() {
  const auto held = co_await token_.write();
  held->reset();
}

template <class Answer>
Task<std::expected<Answer, ApiError>> ApiClient::exchange(const Operation& operation) {
  // Held until the answer is decoded and its token stored, so the base URL cannot change under a
  // running operation.
  const auto config = co_await config_.read();
  http::Request request{.method = operation.method,
                        .url = config->base_url + operation.path,
                        .json_body = operation.body,
                        .time_limit = time_limit_};
  if (operation.bearer) {
    request.bearer_token = co_await get_token();
    // Without a token nothing is sent. The error lacks the `kAuthInvalid` prefix, so
    // `auth_service::authenticated` does not take it for a refused token.
    if (!request.bearer_token) co_return failure("未登录");
  }
  // Covers the token in the header as well as a password or refresh token in the body, and must
  // come before the request is sent.
  if ((operation.bearer || !operation.secret.empty()) &&
      !util::carries_credentials_safely(request.url)) {
    co_return failure(std::string(util::kPlainRemoteServer));
  }

  // The line is passed as an argument because it may contain braces, as the one from `debug_form`
  // does, which a format string would interpret.
  if (!operation.start_line.empty()) log::debug("{}", operation.start_line);
  const auto response = co_await client_.send(request);
  if (!response) co_return failure("请求失败: " + response.error());
  if (!response->is_success()) co_return std::unexpected(refusal(operation, request, *response));

  auto answer = read_answer<Answer>(*response);
  if (!answer) co_return failure("解析响应失败: " + answer.error());
  // Decided at compile time, so other answers need no `access_token` member. The token is in place
  // before the caller sees the result.
  if constexpr (std::same_as<Answer, LoginResponse>) co_await set_token(answer->access_token);
  co_return std::move(*answer);
}

template <class Answer>
Task<Result<Answer>> ApiClient::call(const Operation& operation) {
  auto answer = co_await exchange<Answer>(operation);
  // The status is dropped here, but a `kAuthInvalid` prefix stays in the text, where
  // `auth_service::authenticated` looks for it.
  if (!answer) co_return fail(std::move(answer.error().message));
  co_return std::move(*answer);
}

Task<Result<LoginResponse>> ApiClient::email_login(std::string email, std::string password) {
  // With `bearer` off, a 401 is reported as a failed login and not as a refused token. `secret`
  // lets `refusal` mask the password in the log.
  const Operation operation{.method = "POST",
                            .path = "/api/auth/login",
                            .body = credentials_body(email, password),
                            .bearer = false,
                            .secret = password,
                            .context = "登录失败",
                            .start_line = "Logging in with email: " + email,
                            .refusal_line = "Login failed"};
  auto answer = co_await call<LoginResponse>(operation);
  if (answer) log::info("Login successful for: {}", email);
  co_return answer;
}

Task<Result<LoginResponse>> ApiClient::register_account(std::string email, std::string password) {
  const Operation operation{.method = "POST",
                            .path = "/api/auth/register",
                            .body = credentials_body(email, password),
                            .bearer = false,
                            .secret = password,
                            .context = "注册失败",
                            .start_line = "Registering with email: " + email,
                            .refusal_line = "Registration failed"};
  auto answer = co_await call<LoginResponse>(operation);
  if (answer) log::info("Registration successful for: {}", email);
  co_return answer;
}

Task<std::expected<LoginResponse, ApiError>> ApiClient::refresh_token(std::string refresh_token) {
  const Json body{{"refresh_token", refresh_token}};
  const Operation operation{.method = "POST",
                            .path = "/api/auth/refresh",
                            .body = json::compact(body),
                            .bearer = false,
                            .secret = refresh_token,
                            .context = "Token 刷新失败",
                            .error_is_logged = true,
                            .start_line = "Refreshing token",
                            .refusal_line = "Token refresh failed"};
  // Uses `exchange` and not `call`, because the caller tells a refused refresh token from an
  // outage by the status.
  auto answer = co_await exchange<LoginResponse>(operation);
  if (answer) log::info("Token refresh successful");
  co_return answer;
}

Task<Result<UserInfo>> ApiClient::get_profile() {
  // `bearer` keeps its default of true. With no log lines set, a refusal shows only in the
  // returned error.
  const Operation operation{
      .method = "GET", .path = "/api/users/me", .context = "获取用户信息失败"};
  co_return co_await call<UserInfo>(operation);
}

Task<Result<QuotaInfo>> ApiClient::get_quota() {
  const Operation operation{
      .method = "GET", .path = "/api/users/me/quota", .context = "获取配额信息失败"};
  co_return co_await call<QuotaInfo>(operation);
}

Task<Result<AvailableModelsResponse>> ApiClient::get_available_models() {
  const Operation operation{.method = "GET",
                            .path = "/api/users/me/available-models",
                            .context = "获取可用模型失败",
                            .start_line = "Getting available models",
                            .refusal_line = "Get available models failed"};
  auto answer = co_await call<AvailableModelsResponse>(operation);
  if (answer) log::info("Got available models for tier: {}", answer->tier);
  co_return answer;
}

Task<Result<UserPreferenceResponse>> ApiClient::get_user_preferences() {
  const Operation operation{.method = "GET",
                            .path = "/api/users/me/preferences",
                            .context = "获取用户偏好失败",
                            .start_line = "Getting user preferences",
                            .refusal_line = "Get user preferences failed"};
  auto answer = co_await call<UserPreferenceResponse>(operation);
  if (answer) log::debug("Got user preferences");
  co_return answer;
}

Task<Result<UserPreferenceResponse>> ApiClient::update_user_preferences(
    UserPreferenceUpdate update) {
  // With `prefers_detail`, a 422 whose body is {"detail":"bad model"} becomes "更新偏好失败: bad model";
  // a body that yields no detail is quoted whole. A 401 or 403 takes the `kAuthInvalid` form
  // before this choice is reached.
  const Operation operation{.method = "PATCH",
                            .path = "/api/users/me/preferences",
                            .body = json::compact(json::encode(update)),
                            .context = "更新偏好失败",
                            .prefers_detail = true,
                            .start_line = "Updating user preferences: " + debug_form(update),
                            .refusal_line = "Update user preferences failed"};
  auto answer = co_await call<UserPreferenceResponse>(operation);
  if (answer) log::info("User preferences updated successfully");
  co_return answer;
}

Task<Result<VocabularySyncResponse>> ApiClient::sync_vocabulary(VocabularySyncRequest request) {
  const Operation operation{.method = "POST",
                            .path = "/api/vocabulary/sync",
                            .body = json::compact(json::encode(request)),
                            .context = "同步失败",
                            .start_line = "Syncing vocabulary with server",
                            .refusal_line = "Vocabulary sync failed"};
  auto answer = co_await call<VocabularySyncResponse>(operation);
  if (answer) log::info("Vocabulary sync successful");
  co_return answer;
}

Task<bool> ApiClient::health_check() {
  const auto config = co_await config_.read();
  // `skip_body` stops the transfer on purpose after the headers, so the answer's body holds an
  // error and only its status counts.
  const http::Request request{.method = "GET",
                              .url = config->base_url + "/api/health",
                              .time_limit = kHealthCheckLimit,
                              .skip_body = true};
  const auto response = co_await client_.send(request);
  if (!response) log::debug("Health check failed: {}", response.error());
  co_return response && response->is_success();
}

}  // namespace talvora::api_client
