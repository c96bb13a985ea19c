#include "bootstrap/invoke.hpp"

#include <algorithm>

#include "commands/auth.hpp"
#include "commands/connection.hpp"
#include "commands/fn_key.hpp"
#include "commands/history.hpp"
#include "commands/permissions.hpp"
#include "commands/power_mode.hpp"
#include "commands/recording.hpp"
#include "commands/server.hpp"
#include "commands/settings.hpp"
#include "commands/user.hpp"
#include "commands/vocabulary.hpp"
#include "log/log.hpp"
#include "runtime/runtime.hpp"

namespace talvora::invoke {
namespace {

using commands::Call;
using commands::Command;

// Whatever a command throws, the page's call must be settled.
shell::Reply rejection_for_current_exception(const Call& call) {
  try {
    throw;
  } catch (const shell::ArgumentError& error) {
    return fail(error.what());
  } catch (const std::exception& error) {
    log::error("Command {} failed: {}", call.request.command, error.what());
    return fail(error.what());
  }
}

void run(const Command::Sync& body, const Call& call) {
  shell::Reply reply;
  try {
    reply = body(call);
  } catch (const std::exception&) {
    reply = rejection_for_current_exception(call);
  }
  call.request.reply(std::move(reply));
}

Task<> run_as_task(Command::Async body, Call call) {
  shell::Reply reply;
  try {
    reply = co_await body(call);
  } catch (const std::exception&) {
    reply = rejection_for_current_exception(call);
  }
  call.request.reply(std::move(reply));
}

void run(const Command::Async& body, Call call) {
  runtime::spawn(run_as_task(body, std::move(call)));
}

}  // namespace

commands::CommandTable command_table() {
  commands::CommandTable table;
  for (const auto group : {
           commands::auth::table,
           commands::connection::table,
           commands::fn_key::table,
           commands::history::table,
           commands::permissions::table,
           commands::power_mode::table,
           commands::recording::table,
           commands::server::table,
           commands::settings::table,
           commands::user::table,
           commands::vocabulary::table,
       }) {
    std::ranges::move(group(), std::back_inserter(table));
  }
  return table;
}

shell::InvokeHandler register_commands(App app, AppState state, commands::CommandTable table) {
  return [app, state, table = std::move(table)](const shell::Request& request) {
    const auto command = std::ranges::find(table, request.command, &Command::name);
    if (command == table.end()) return false;
    std::visit(
        [&](const auto& body) {
          run(body, {app, state, request});
        },
        command->run);
    return true;
  };
}

}  // namespace talvora::invoke
