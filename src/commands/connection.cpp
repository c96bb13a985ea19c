#include "commands/connection.hpp"

#include "application/services/connection_service.hpp"
#include "ui_events/state.hpp"

namespace talvora::commands::connection {
namespace {

Task<> disconnect_from_server(const AppState& state) {
  co_await connection_service::disconnect_client(state);
  const auto machine = co_await state.connection_state->lock();
  machine->set_state(connection_state::Disconnected{});
}

/// A held client counts, even when its link has died.
Task<bool> check_connection(const AppState& state) {
  const auto client = co_await state.websocket_client->lock();
  co_return *client != nullptr;
}

Task<ui_events::ConnectionStatePayload> get_connection_state(const AppState& state) {
  const auto machine = co_await state.connection_state->lock();
  co_return ui_events::ConnectionStatePayload::from(machine->current());
}

}  // namespace

CommandTable table() {
  return {
      command("connect_to_server", connection_service::do_connect_to_server),
      command("disconnect_from_server", disconnect_from_server),
      command("check_connection", check_connection),
      command("get_connection_state", get_connection_state),
  };
}

}  // namespace talvora::commands::connection
