#pragma once

#include "state/app_state.hpp"
#include "network/link_tasks.hpp"
#include "platform/shell/app_handle.hpp"

namespace talvora::message_service {

/// The members of `AppState` that the handler works on.
struct MessageHandlerContext {
  SharedMutex<std::unique_ptr<ports::TextInputPort>> text_input;
  Shared<history::HistoryStorage> history;
  SharedMutex<std::optional<std::string>> current_transcript;
  SharedAsyncMutex<Shared<network::WebSocketClient>> websocket_client;
  SharedAsyncMutex<ConnectionStateMachine> connection_state;
  SharedAsyncMutex<RecordingSession> recording_session;
  Shared<ports::RecorderPanelPort> recorder_panel;
  SharedFlag shortcut_pressed;
  /// The handler's own: keeps a text that had to wait ahead of the next one.
  SharedAsyncMutex<> insertion_order = std::make_shared<runtime::AsyncMutex<>>();

  static MessageHandlerContext from(const AppState& state) {
    return {state.text_input,       state.history,          state.current_transcript,
            state.websocket_client, state.connection_state, state.recording_session,
            state.recorder_panel,   state.shortcut_pressed};
  }
};

/// Starts the task that handles the messages of one connection, one at a time. When the queue
/// closes it reports the loss of that connection, unless another has taken its place.
void spawn_message_handler(App app, MessageHandlerContext context,
                           network::IncomingQueue::Receiver receiver);

}  // namespace talvora::message_service
