#include "application/services/message_service.hpp"

#include <algorithm>
#include <array>

#include "application/services/message_service/final_text.hpp"
#include "application/services/recording_service.hpp"
#include "domain/errors.hpp"
#include "log/log.hpp"
#include "runtime/runtime.hpp"
#include "ui_events/emitter.hpp"

namespace talvora::message_service {
namespace {

Task<> fail_session(const App& app, const MessageHandlerContext& context, std::string message) {
  return recording_service::fail_recording_session_from_handles(
      app, context.recorder_panel, context.recording_session, std::move(message));
}

/// A type is the server's text, of up to 64 KB, and may hold anything, a token too: only the types
/// that the client knows are written out.
void log_received(const protocol::JsonMessage& message) {
  constexpr std::array<std::string_view, 4> kKnownTypes = {"error", "transcript", "ai_delta",
                                                           "ai_complete"};
  if (std::ranges::find(kKnownTypes, message.type) != kKnownTypes.end()) {
    log::info("Received JSON message: type={}", message.type);
  } else {
    log::info("Received JSON message of an unknown type of {} bytes", message.type.size());
  }
}

/// An error answers a stop too, in place of its final text.
Task<> settle_owed_final_text(const MessageHandlerContext& context) {
  const auto session = co_await context.recording_session->lock();
  session->settle_owed_final_text();
}

Task<> handle_json(const App& app, const MessageHandlerContext& context,
                   const protocol::JsonMessage& message) {
  log_received(message);
  if (message.type == "error") {
    co_await settle_owed_final_text(context);
    const auto reason = json::string_member(message.data, "message").value_or("Unknown error");
    co_await fail_session(app, context, errors::sanitize_error_message(reason));
    co_return;
  }

  const auto text = json::string_member(message.data, "text");
  if (!text) co_return;
  if (message.type == "transcript") {
    *context.current_transcript->lock() = text;
    emitter::emit_app_event(app, app_event::Transcript{*text});
  } else if (message.type == "ai_delta") {
    emitter::emit_app_event(app, app_event::AiDelta{*text});
  } else if (message.type == "ai_complete") {
    co_await handle_final_text(app, context, *text);
  }
}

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
  co_await recording_service::fail_dictation_on_lost_link(app, context.recorder_panel,
                                                          context.recording_session);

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
    } else {
      co_await handle_json(app, context, std::get<protocol::JsonMessage>(*message));
    }
  }
  co_await end_connection(app, context);
}

}  // namespace

void spawn_message_handler(App app, MessageHandlerContext context,
                           network::IncomingQueue::Receiver receiver) {
  runtime::spawn(handle_messages(std::move(app), std::move(context), std::move(receiver)));
}

}  // namespace talvora::message_service
