#pragma once

#include "state/app_state.hpp"
#include "platform/shell/app_handle.hpp"

namespace talvora::security {

/// Tells the pages, once, when a sign-in cannot be kept in the keyring. A page that is still
/// loading misses it and learns the same from `get_auth_state`.
void spawn_keyring_warning(App app, Shared<token_storage::TokenStorage> token_storage);

}  // namespace talvora::security
