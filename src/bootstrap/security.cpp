#include "bootstrap/security.hpp"

#include "log/log.hpp"
#include "runtime/runtime.hpp"
#include "token_storage/token_storage.hpp"
#include "ui_events/emitter.hpp"

namespace talvora::security {
namespace {

Task<> warn_without_keyring(App app, Shared<token_storage::TokenStorage> token_storage) {
  if (token_storage->keyring_available()) co_return;
  log::warn("Keyring unavailable, notifying user");
  emitter::emit_keyring_unavailable_warning(app);
}

}  // namespace

void spawn_keyring_warning(App app, Shared<token_storage::TokenStorage> token_storage) {
  runtime::spawn(warn_without_keyring(std::move(app), std::move(token_storage)));
}

}  // namespace talvora::security
