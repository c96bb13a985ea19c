/*
 * Keeps the stored tokens, the REST client's token and the sign-in state shown to the user in
 * step. Signing out closes the link, clears both token holders and announces the change last, so
 * listeners find the tokens gone.
 */
#include "application/services/auth_service.hpp"

#include "api_client/api_client.hpp"
#include "application/ports/tray_menu_port.hpp"
#include "application/services/connection_service.hpp"
#include "runtime/runtime.hpp"
#include "token_storage/token_storage.hpp"
#include "ui_events/emitter.hpp"

namespace talvora::auth_service {

void announce_auth_change(const App& app, const AppState& state,
                          const std::optional<std::string>& email) {
  state.tray_menu->refresh(app, state);
  emitter::emit_auth_changed(app, email.has_value(), email);
}

Task<> ensure_token_set(const AppState& state) {
  const auto held = co_await state.api_client->get_token();
  const auto stored = state.token_storage->get_access_token();
  if (!held && stored) co_await state.api_client->set_token(*stored);
}

Task<> sign_out_locally(const App& app, const AppState& state) {
  // The link was opened with the tokens that go now; its message handler announces its end.
  co_await connection_service::disconnect_client(state);
  // The store goes first: otherwise `ensure_token_set` could refill the emptied client from it.
  co_await runtime::blocking([&] { state.token_storage->clear_tokens(); });
  co_await state.api_client->clear_token();
  announce_auth_change(app, state, std::nullopt);
}

Task<> clear_auth_state_and_emit(const App& app, const AppState& state) {
  // Callers that already hold this lock use `sign_out_locally` directly.
  const auto no_attempt = co_await state.connect_lock->lock();
  co_await sign_out_locally(app, state);
}

}  // namespace talvora::auth_service
