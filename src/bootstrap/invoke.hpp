#pragma once

#include "commands/command.hpp"
#include "platform/shell/invoke.hpp"

namespace talvora::invoke {

/// The rows of every command group.
commands::CommandTable command_table();

/// The handler that answers the page's commands from `table`.
shell::InvokeHandler register_commands(App app, AppState state,
                                       commands::CommandTable table = command_table());

}  // namespace talvora::invoke
