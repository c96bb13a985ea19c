#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include "platform/keyring/keyring.hpp"
#include "runtime/mutex.hpp"
#include "util/store_file.hpp"

namespace talvora::token_storage {

struct TokenState {
  std::optional<std::string> access_token;
  std::optional<std::string> refresh_token;
  std::optional<std::string> user_email;
  /// Unix time. It is our own estimate; the server alone decides whether a token is good.
  std::optional<std::int64_t> expires_at;
};

/// The sign-in of the one account. The tokens are mirrored into the system keyring, the rest into
/// a file. Where either fails that is logged, and the sign-in lasts until the process ends.
class TokenStorage {
 public:
  explicit TokenStorage(const std::filesystem::path& data_dir);

  // These three wait for the keyring, so a task calls them through `runtime::blocking`.
  void save_tokens(std::string access_token, std::string refresh_token, std::string email);
  /// Keeps the e-mail, and the refresh token unless a new one is given.
  void update_tokens(std::string access_token, std::optional<std::string> refresh_token);
  void clear_tokens();

  // These never wait for the keyring.
  std::optional<std::string> get_access_token() const { return state_.lock()->access_token; }
  std::optional<std::string> get_refresh_token() const { return state_.lock()->refresh_token; }
  std::optional<std::string> get_user_email() const { return state_.lock()->user_email; }
  /// Whether an access token is held, whatever its expiry.
  bool has_valid_token() const { return state_.lock()->access_token.has_value(); }
  /// True also shortly before the expiry, and when none is known.
  bool is_token_expired() const;
  /// Whether the keyring answered at start-up.
  bool keyring_available() const { return keyring_available_; }

 private:
  void load_metadata();
  void load_tokens_from_keyring(const Result<std::optional<std::string>>& secret);
  void adopt(TokenState state);
  void save_tokens_to_keyring(const TokenState& state);
  void delete_tokens_from_keyring();
  void persist_metadata(const TokenState& state);

  util::StoreFile metadata_file_;
  keyring::Entry keyring_entry_;
  bool keyring_available_ = false;
  /// Held through a whole change, so that the keyring and the file see changes in memory's order.
  std::mutex change_mutex_;
  mutable runtime::Mutex<TokenState> state_;
};

}  // namespace talvora::token_storage
