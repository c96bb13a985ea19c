#pragma once

#include <chrono>
#include <expected>
#include <optional>
#include <string>

#include "api_client/account_records.hpp"
#include "api_client/api_error.hpp"
#include "api_client/http.hpp"
#include "api_client/vocabulary_records.hpp"
#include "runtime/async_lock.hpp"

namespace talvora::api_client {

struct Operation;

struct ApiConfig {
  /// Paths are appended to it as it is.
  std::string base_url;
};

/// The client of the account server's REST API. Operations may run at the same time; each sends
/// one request, and none refreshes a token by itself. Their errors are texts for the user.
///
/// Lock order: `config_`, which an operation holds until it ends, then `token_`.
class ApiClient {
 public:
  explicit ApiClient(std::string base_url,
                     std::chrono::milliseconds time_limit = std::chrono::seconds(30));

  /// Waits for the operations in flight.
  Task<> set_base_url(std::string url);

  Task<std::optional<std::string>> get_token();
  Task<> set_token(std::string token);
  Task<> clear_token();

  // On success these three hold the new access token from then on.
  Task<Result<LoginResponse>> email_login(std::string email, std::string password);
  Task<Result<LoginResponse>> register_account(std::string email, std::string password);
  Task<std::expected<LoginResponse, ApiError>> refresh_token(std::string refresh_token);

  // These send the access token.
  Task<Result<UserInfo>> get_profile();
  Task<Result<QuotaInfo>> get_quota();
  Task<Result<AvailableModelsResponse>> get_available_models();
  Task<Result<UserPreferenceResponse>> get_user_preferences();
  Task<Result<UserPreferenceResponse>> update_user_preferences(UserPreferenceUpdate update);
  Task<Result<VocabularySyncResponse>> sync_vocabulary(VocabularySyncRequest request);

  Task<bool> health_check();

 private:
  template <class Answer>
  Task<std::expected<Answer, ApiError>> exchange(const Operation& operation);
  /// `exchange` for callers that need only the text of an error.
  template <class Answer>
  Task<Result<Answer>> call(const Operation& operation);

  http::Client client_;
  std::chrono::milliseconds time_limit_;
  runtime::AsyncRwLock<ApiConfig> config_;
  runtime::AsyncRwLock<std::optional<std::string>> token_;
};

}  // namespace talvora::api_client
