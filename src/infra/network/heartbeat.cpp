/*
 * Runs one background task that looks at the shared client slot at a fixed period and lets go of a
 * client whose link stays down. The running flag keeps a second task from starting, and the task
 * clears it when it finds or leaves the slot empty. The port class only unpacks the application
 * state and passes it to the free function.
 */
#include "infra/network/heartbeat.hpp"

#include "network/websocket_client.hpp"
#include "log/log.hpp"
#include "runtime/clock.hpp"
#include "runtime/runtime.hpp"
#include "ui_events/emitter.hpp"

namespace talvora::heartbeat {
namespace {

using network::WebSocketClient;

Task<> watch(SharedAsyncMutex<Shared<WebSocketClient>> slot,
             SharedAsyncMutex<ConnectionStateMachine> state, SharedFlag running, App app) {
  // Remembered by client, so that a newer connection does not inherit an older one's miss.
  std::weak_ptr<WebSocketClient> missed_last_check;
  for (;;) {
    co_await runtime::sleep(kCheckPeriod);
    // Held until the end of this round, so the client cannot be replaced between the check and the
    // reset.
    const auto held = co_await slot->lock();
    Shared<WebSocketClient>& client = *held;

    // One good check forgets an earlier miss. With checks 3 s apart, a link that stays down is
    // dropped about 3 to 6 s after it fails.
    if (client && client->connected()) {
      missed_last_check.reset();
    } else if (client && client == missed_last_check.lock()) {
      log::warn("Heartbeat watchdog detected disconnected websocket");
      // Emptying the slot also makes the test below end the task.
      client.reset();
      const auto machine = co_await state->lock();
      machine->set_state(connection_state::Disconnected{});
      emitter::emit_connection_state_changed(app, machine->current());
    } else {
      // A first miss, or an empty slot. The weak pointer does not keep the client alive.
      missed_last_check = client;
    }

    // The flag is cleared while the slot is still locked, so whoever locks it next and stores a
    // client can start a new watchdog.
    if (!client) {
      *running = false;
      co_return;
    }
  }
}

class Heartbeat final : public ports::HeartbeatPort {
 public:
  void spawn_connection_watchdog(const AppState& state, const App& app) override {
    heartbeat::spawn_connection_watchdog(state.websocket_client, state.connection_state,
                                         state.heartbeat_running, app);
  }
};

}  // namespace

void spawn_connection_watchdog(SharedAsyncMutex<Shared<WebSocketClient>> websocket_client,
                               SharedAsyncMutex<ConnectionStateMachine> connection_state,
                               SharedFlag heartbeat_running, App app) {
  // Testing and setting in one step lets only one of two simultaneous callers spawn.
  if (heartbeat_running->exchange(true)) {
    log::debug("Heartbeat watchdog already running, skip spawn");
    return;
  }
  runtime::spawn(watch(std::move(websocket_client), std::move(connection_state),
                       std::move(heartbeat_running), std::move(app)));
}

std::shared_ptr<ports::HeartbeatPort> create_heartbeat_port() {
  return std::make_shared<Heartbeat>();
}

}  // namespace talvora::heartbeat
