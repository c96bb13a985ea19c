#pragma once

#include <chrono>
#include <memory>

#include "application/ports/heartbeat_port.hpp"
#include "platform/shell/app_handle.hpp"
#include "state/app_state.hpp"

namespace talvora::heartbeat {

inline constexpr std::chrono::seconds kCheckPeriod{3};

/// Starts the watchdog, unless it runs already. It drops the held client once two checks in a row
/// have found its link down, and ends when no client is held. It sends nothing to the server.
///
/// The caller holds `websocket_client`, so that a watchdog cannot be ending at this very moment.
void spawn_connection_watchdog(SharedAsyncMutex<Shared<network::WebSocketClient>> websocket_client,
                               SharedAsyncMutex<ConnectionStateMachine> connection_state,
                               SharedFlag heartbeat_running, App app);

/// The services' way to it.
std::shared_ptr<ports::HeartbeatPort> create_heartbeat_port();

}  // namespace talvora::heartbeat
