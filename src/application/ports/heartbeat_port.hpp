#pragma once

#include "platform/shell/app_handle.hpp"
#include "state/app_state.hpp"

namespace talvora::ports {

/// The watchdog that drops a connection whose link has gone down.
class HeartbeatPort {
 public:
  virtual ~HeartbeatPort() = default;

  /// Starts the watchdog, unless it runs already. The caller holds `websocket_client`.
  virtual void spawn_connection_watchdog(const AppState& state, const App& app) = 0;
};

}  // namespace talvora::ports
