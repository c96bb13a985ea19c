#pragma once

#include "state/app_state.hpp"

namespace talvora::recording_service {

/// The connection that a recording was started on. A later one knows nothing of that recording, so
/// it does not count. The client is not kept alive: its release is what ends its message handler.
struct ServerLink {
  SharedAsyncMutex<Shared<network::WebSocketClient>> slot;
  std::weak_ptr<network::WebSocketClient> started_on;

  /// Null once the client has left its slot.
  Task<Shared<network::WebSocketClient>> client() const {
    const auto current = co_await slot->lock();
    co_return *current == started_on.lock() ? *current : nullptr;
  }
};

}  // namespace talvora::recording_service
