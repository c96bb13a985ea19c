#pragma once

#include <optional>
#include <string>

#include "api_client/api_error.hpp"
#include "state/app_state.hpp"
#include "platform/shell/app_handle.hpp"

namespace talvora::auth_service {

/// Tells the tray and the windows who is signed in now: `email`, or nobody.
void announce_auth_change(const App& app, const AppState& state,
                          const std::optional<std::string>& email);

/// Gives the REST client the stored access token, unless it holds one.
Task<> ensure_token_set(const AppState& state);

/// Signs the user out here: the link to the speech server is closed, the store and the REST client
/// forget the tokens, and the tray and the windows hear of it. The caller holds `connect_lock`, so
/// that no connection attempt stores a client or tokens afterwards.
Task<> sign_out_locally(const App& app, const AppState& state);

/// `sign_out_locally` under `connect_lock`, for a token that the server refused.
Task<> clear_auth_state_and_emit(const App& app, const AppState& state);

/// Runs a REST operation that sends the access token, and signs the user out when the server
/// refuses that token.
template <class T>
Task<Result<T>> authenticated(const App& app, const AppState& state, Task<Result<T>> operation) {
  co_await ensure_token_set(state);
  Result<T> answer = co_await operation;
  if (!answer && answer.error().starts_with(api_client::kAuthInvalid)) {
    co_await clear_auth_state_and_emit(app, state);
    answer.error().erase(0, api_client::kAuthInvalid.size());
  }
  co_return answer;
}

}  // namespace talvora::auth_service
