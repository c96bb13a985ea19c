#include "application/services/message_service.hpp"

#include "platform/log/log.hpp"
#include "runtime/runtime.hpp"
#include "ui_events/emitter.hpp"

namespace talvora::message_service {
namespace {

/// Sets the state to disconnected, unless it belongs to a newer connection or attempt by now.
Task<bool> mark_disconnected(const MessageHandlerContext& context) {
  // A client keeps its queue open for as long as it lives, so one in the slot is not ours.
  const auto client = co_await context.websocket_client->lock();
  const auto machine = co_await context.connection_state->lock();
  if (*client || machine->is<connection_state::Connecting, connection_state::Reconnecting>()) {
    co_return false;
  }
  machine->set_state(connection_state::Disconnected{});
  co_return true;
}

Task<> end_connection(const App& app, const MessageHandlerContext& context) {
  const bool lost = co_await mark_disconnected(context);
  log::info("Message handler ended - connection lost");
  if (!lost) co_return;

  const auto machine = co_await context.connection_state->lock();
  if (machine->is<connection_state::Disconnected>()) {
    emitter::emit_connection_state_changed(app, machine->current());
  }
}

Task<> handle_messages(App app, MessageHandlerContext context,
                       network::IncomingQueue::Receiver receiver) {
  log::info("Message handler started");
  for (;;) {
    const std::optional<protocol::ServerMessage> message = co_await receiver.pop();
    if (!message) break;
    if (const auto* frame = std::get_if<protocol::BinaryMessage>(&*message)) {
      log::debug("Received binary message: type={}", name_of(frame->message_type));
      continue;
    }
    log::info("Received JSON message: type={}", std::get<protocol::JsonMessage>(*message).type);
  }
  co_await end_connection(app, context);
}

}  // namespace

void spawn_message_handler(App app, MessageHandlerContext context,
                           network::IncomingQueue::Receiver receiver) {
  runtime::spawn(handle_messages(std::move(app), std::move(context), std::move(receiver)));
}

}  // namespace talvora::message_service
