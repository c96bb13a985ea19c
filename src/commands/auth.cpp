#include "commands/auth.hpp"

#include <algorithm>

#include "api_client/api_client.hpp"
#include "application/services/auth_service.hpp"
#include "log/log.hpp"
#include "runtime/runtime.hpp"
#include "token_storage/token_storage.hpp"
#include "util/text.hpp"
#include "util/unicode.hpp"

namespace talvora::commands::auth {
namespace {

using api_client::LoginResponse;
using SignInReply = Result<std::optional<api_client::UserInfo>>;

bool is_forbidden_in_email(char32_t c) {
  return util::is_control(c) || c == '"' || c == '<' || c == '>';
}

Result<> validate_credentials(std::string_view email, std::string_view password) {
  const auto checked = validate_email(email);
  return checked ? validate_password(password) : checked;
}

Task<> save_tokens(const AppState& state, const LoginResponse& answer, const std::string& email) {
  co_await runtime::blocking(
      [&] { state.token_storage->save_tokens(answer.access_token, answer.refresh_token, email); });
}

Task<SignInReply> login(const App& app, const AppState& state, std::string email,
                        std::string password) {
  if (const auto valid = validate_credentials(email, password); !valid) {
    co_return fail(valid.error());
  }
  log::info("Login attempt for: {}", util::trim(email));
  // A change of server meanwhile would leave this server's tokens for the next one.
  const auto one_change = co_await state.connect_lock->lock();
  const auto answer = co_await state.api_client->email_login(email, password);
  if (!answer) co_return fail(answer.error());

  log::info("Login successful for: {}", email);
  co_await save_tokens(state, *answer, email);
  log::info("Tokens saved, emitting auth-changed event");
  auth_service::announce_auth_change(app, state, email);
  co_return answer->user;
}

Task<SignInReply> register_account(const App& app, const AppState& state, std::string email,
                                   std::string password) {
  if (const auto valid = validate_credentials(email, password); !valid) {
    co_return fail(valid.error());
  }
  const auto one_change = co_await state.connect_lock->lock();
  const auto answer = co_await state.api_client->register_account(email, password);
  if (!answer) co_return fail(answer.error());

  co_await save_tokens(state, *answer, email);
  auth_service::announce_auth_change(app, state, email);
  co_return answer->user;
}

Task<> logout(const App& app, const AppState& state) {
  // An attempt under way would otherwise store its client and its refreshed tokens afterwards.
  const auto no_attempt = co_await state.connect_lock->lock();
  co_await auth_service::sign_out_locally(app, state);
}

Task<Json> get_auth_state(const AppState& state) {
  const bool has_token = state.token_storage->has_valid_token();
  const auto email = state.token_storage->get_user_email();
  const bool keyring_available = state.token_storage->keyring_available();
  log::info("get_auth_state: has_token={}, email={}, keyring_available={}", has_token,
            util::debug_form(email), keyring_available);
  co_return Json{{"email", json::or_null(email)},
                 {"isLoggedIn", has_token},
                 {"keyringAvailable", keyring_available}};
}

}  // namespace

Result<> validate_email(std::string_view email) {
  const std::u32string characters = util::code_points(util::trim(email));
  if (characters.empty()) return fail("邮箱不能为空");
  if (characters.size() > 254) return fail("邮箱长度不能超过254字符");
  if (!characters.contains('@') || !characters.contains('.')) return fail("邮箱格式无效");
  if (std::ranges::any_of(characters, is_forbidden_in_email)) return fail("邮箱包含无效字符");
  return {};
}

Result<> validate_password(std::string_view password) {
  const std::size_t length = util::count_code_points(password);
  if (length == 0) return fail("密码不能为空");
  if (length < 8) return fail("密码至少需要8个字符");
  if (length > 128) return fail("密码长度不能超过128字符");
  return {};
}

CommandTable table() {
  return {
      command("login", login, "email", "password"),
      command("register", register_account, "email", "password"),
      command("logout", logout),
      command("get_auth_state", get_auth_state),
  };
}

}  // namespace talvora::commands::auth
