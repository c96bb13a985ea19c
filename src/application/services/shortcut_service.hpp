#pragma once

#include "state/app_state.hpp"
#include "platform/shell/app_handle.hpp"
#include "runtime/task.hpp"

/// Push-to-talk: a press of the global shortcut starts a dictation and its release stops it.
namespace talvora::shortcut_service {

/// Waits for nothing before it queues for `shortcut_lock`, so events that are spawned with
/// `runtime::spawn_here` are handled in their order.
Task<> handle_shortcut_event(App app, AppState state, bool is_pressed);

}  // namespace talvora::shortcut_service
