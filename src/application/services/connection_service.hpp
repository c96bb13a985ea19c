#pragma once

#include <string>

#include "state/app_state.hpp"
#include "platform/shell/app_handle.hpp"
#include "runtime/task.hpp"

namespace talvora::connection_service {

/// Connects to the speech server, unless a client is held, and announces each step. An expired
/// access token is refreshed first; a refused one is refreshed and tried once more. The error is a
/// text for the user.
Task<Result<std::string>> do_connect_to_server(const AppState& state, const App& app);

/// Closes and drops the held client, if any. Its message handler announces that in the end.
Task<> disconnect_client(const AppState& state);

}  // namespace talvora::connection_service
