/*
 * Checks a page's call in a fixed order, origin, permission, plugin, and then offers it to the
 * handlers until one takes it. Whatever hand_over refuses or a handler throws becomes a rejection
 * in Router::route.
 */
#include "platform/shell/router.hpp"

#include <algorithm>

#include "platform/shell/origin.hpp"

namespace talvora::shell {
namespace {

/// "event" for "plugin:event|listen"; none for a command of the application's own.
std::optional<std::string> plugin_of(std::string_view command) {
  constexpr std::string_view kPrefix = "plugin:";
  if (!command.starts_with(kPrefix)) return std::nullopt;
  command.remove_prefix(kPrefix.size());
  // Without a "|" the whole rest is the name: "plugin:event" also gives "event".
  return std::string(command.substr(0, command.find('|')));
}

Result<> hand_over(const Router& router, std::string_view page_uri, const Request& request) {
  const std::string& command = request.command;
  if (!is_own_origin(page_uri)) return fail("Command {} not allowed from this origin", command);

  const auto plugin = plugin_of(command);
  // Permission comes before existence, so a call without a grant gets the same refusal whether or
  // not the plugin exists.
  if (plugin && !router.capability.allows(request.window, command)) {
    return fail("Command {} not allowed on window {}", command, request.window);
  }
  if (plugin && !router.plugins.contains(*plugin)) return fail("Plugin {} not found", *plugin);

  // The search stops at the first handler that answers true; from then on the reply is that
  // handler's duty.
  if (std::ranges::any_of(router.handlers, [&](const auto& handle) { return handle(request); })) {
    return {};
  }
  if (plugin) return fail("Command {} is not available on this platform", command);
  return fail("Command {} not found", command);
}

}  // namespace

void Router::route(std::string_view page_uri, const Request& request) const {
  try {
    if (auto taken = hand_over(*this, page_uri, request); !taken) {
      request.reply(fail(taken.error()));
    }
  } catch (const std::exception& error) {
    request.reply(fail(error.what()));
  }
}

}  // namespace talvora::shell
