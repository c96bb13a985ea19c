/*
 * Holds the sign-in in memory and mirrors it outside: the tokens as one JSON secret in the
 * keyring, the e-mail and expiry in a metadata file. The constructor fills the memory from both,
 * and the getters then read memory alone. A change holds `change_mutex_` throughout and updates
 * memory before the copies. The lock on the state is released before the keyring is touched, so
 * readers do not wait for it.
 */
#include "token_storage/token_storage.hpp"

#include "log/log.hpp"
#include "util/text.hpp"
#include "util/time.hpp"

namespace talvora::token_storage {
namespace {

/// An e-mail address and a time.
constexpr std::size_t kMaxMetadataBytes = 1 << 20;

constexpr std::int64_t kLifetimeSeconds = 30 * 24 * 60 * 60;
constexpr std::int64_t kExpiryMarginSeconds = 60;

// The part that goes into the file. It has no token, so the file alone restores no sign-in.
struct TokenMetadata {
  std::optional<std::string> user_email;
  std::optional<std::int64_t> expires_at;

  static constexpr auto json_record() {
    using R = TokenMetadata;
    return json::record("TokenMetadata", json::field("user_email", &R::user_email),
                        json::field("expires_at", &R::expires_at));
  }
};

}  // namespace

TokenStorage::TokenStorage(const std::filesystem::path& data_dir)
    : metadata_file_(data_dir / "token_metadata.json", "metadata", kMaxMetadataBytes),
      keyring_entry_("com.talvora.desktop", "user_tokens") {
  // One read is also the probe: a locked keyring then prompts, and delays the start, only once.
  const auto secret = keyring_entry_.get_secret();
  // A keyring that answers but holds no secret also counts as available.
  keyring_available_ = secret.has_value();
  if (!keyring_available_) {
    log::warn("Keyring read test failed: {}, keyring unavailable", secret.error());
    log::warn(
        "System keyring is unavailable. Tokens will only be stored in memory and metadata file.");
  }
  load_metadata();
  load_tokens_from_keyring(secret);
}

void TokenStorage::save_tokens(std::string access_token, std::string refresh_token,
                               std::string email) {
  const std::scoped_lock change(change_mutex_);
  adopt({std::move(access_token), std::move(refresh_token), std::move(email)});
}

void TokenStorage::update_tokens(std::string access_token,
                                 std::optional<std::string> refresh_token) {
  const std::scoped_lock change(change_mutex_);
  // Read under `change_mutex_`, so no other change can come between this and `adopt`. The getter
  // takes only the state's lock, so it does not block on the mutex held here.
  if (!refresh_token) refresh_token = get_refresh_token();
  adopt({std::move(access_token), std::move(refresh_token), get_user_email()});
}

void TokenStorage::clear_tokens() {
  const std::scoped_lock change(change_mutex_);
  *state_.lock() = {};
  // Memory is already empty, so a keyring failure still leaves this process signed out.
  delete_tokens_from_keyring();
  std::error_code error;
  // A file that does not exist is no error here.
  std::filesystem::remove(metadata_file_.path(), error);
  if (error) log::error("Failed to remove metadata file: {}", error.message());
  log::info("Tokens cleared");
}

bool TokenStorage::is_token_expired() const {
  const auto expires_at = state_.lock()->expires_at;
  // With an expiry of 1000, the token counts as good at 939 and as expired from 940 on.
  return !expires_at || util::unix_time() + kExpiryMarginSeconds >= *expires_at;
}

void TokenStorage::load_metadata() {
  const auto metadata = metadata_file_.load<TokenMetadata>();
  if (!metadata) return;
  log::info("Loaded token metadata for: {}", util::debug_form(metadata->user_email));
  const auto state = state_.lock();
  state->user_email = metadata->user_email;
  state->expires_at = metadata->expires_at;
}

void TokenStorage::load_tokens_from_keyring(const Result<std::optional<std::string>>& secret) {
  if (!secret) return log::error("Failed to read from keyring: {}", secret.error());
  // The keyring answered but has nothing stored, which is no error.
  if (!*secret) return;
  const auto tokens = json::parse(**secret);
  if (!tokens) return log::error("Failed to parse keyring data: {}", tokens.error());
  const auto state = state_.lock();
  state->access_token = json::string_member(*tokens, "access_token");
  state->refresh_token = json::string_member(*tokens, "refresh_token");
}

void TokenStorage::adopt(TokenState state) {
  // The 30 days start afresh with each adoption, so a refresh extends them too.
  state.expires_at = util::unix_time() + kLifetimeSeconds;
  *state_.lock() = state;
  save_tokens_to_keyring(state);
  persist_metadata(state);
}

void TokenStorage::save_tokens_to_keyring(const TokenState& state) {
  // Both callers of `adopt` set the access token, so it can be dereferenced untested. A missing
  // refresh token is left out of the JSON, and loading then finds no such member.
  Json tokens{{"access_token", *state.access_token}};
  if (state.refresh_token) tokens["refresh_token"] = *state.refresh_token;
  const auto saved = keyring_entry_.set_secret(json::compact(tokens));
  if (!saved) return log::error("Failed to save tokens to keyring: {}", saved.error());
  log::info("Tokens saved to keyring");
}

void TokenStorage::delete_tokens_from_keyring() {
  const auto deleted = keyring_entry_.delete_secret();
  if (!deleted) return log::error("Failed to delete tokens from keyring: {}", deleted.error());
  if (*deleted) log::info("Tokens deleted from keyring");
}

void TokenStorage::persist_metadata(const TokenState& state) {
  metadata_file_.save(TokenMetadata{state.user_email, state.expires_at});
}

}  // namespace talvora::token_storage
