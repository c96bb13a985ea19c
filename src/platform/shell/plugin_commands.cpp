/*
 * Serves the page commands that the shell can answer by itself, such as quitting, listening to
 * events, closing resources and dragging a window. plugin_commands looks the command's name up in
 * a table and runs the function found there, which reads its arguments, acts on the shell and
 * returns the reply. A bad argument leaves that function as an exception, and Router::route turns
 * it into the rejection.
 */
#include "platform/shell/plugin_commands.hpp"

#include <map>

#include "platform/shell/arguments.hpp"
#include "platform/shell/desktop_shell.hpp"

namespace talvora::shell {
namespace {

/// The window that the argument "label" names, or else the calling one.
const DesktopShell::PageWindow& addressed(const DesktopShell& shell, const Request& request) {
  const auto label = argument<std::optional<std::string>>(request, "label");
  const auto* found = shell.find(label.value_or(request.window));
  if (!found) throw invalid_argument(request, "label", "window not found");
  return *found;
}

Reply version(DesktopShell& shell, const Request&) { return shell.context().package.version; }

// Every event goes to every window, so the listener's target makes no difference.
Reply listen(DesktopShell& shell, const Request& request) {
  auto event = argument<std::string>(request, "event");
  const auto callback = argument<std::uint32_t>(request, "handler");
  return shell.find(request.window)->bridge->listen(std::move(event), callback);
}

Reply unlisten(DesktopShell& shell, const Request& request) {
  const auto event = argument<std::string>(request, "event");
  shell.find(request.window)->bridge->unlisten(event, argument<std::uint32_t>(request, "eventId"));
  return {};
}

Reply exit(DesktopShell& shell, const Request& request) {
  shell.exit(argument<std::int32_t>(request, "code"));
  return {};
}

Reply restart(DesktopShell& shell, const Request&) {
  shell.restart();
  return {};
}

// Closing drops only the table's reference, so work that still holds the object can finish with
// it. A second close of the same rid fails.
Reply close_resource(DesktopShell& shell, const Request& request) {
  const auto rid = argument<std::uint32_t>(request, "rid");
  if (!shell.resources().close(rid)) return fail("Resource {} not found", rid);
  return {};
}

Reply toggle_maximize(DesktopShell& shell, const Request& request) {
  addressed(shell, request).window->toggle_maximize();
  return {};
}

Reply start_dragging(DesktopShell& shell, const Request& request) {
  addressed(shell, request).window->start_dragging();
  return {};
}

}  // namespace

// Names stand here as plugin_of in the router returns them, "window" and not "plugin:window". A
// name without a command in the table below, such as "tray", is still a plugin that exists.
std::set<std::string> core_plugins() {
  return {"app", "event", "image", "menu", "path", "resources", "tray", "webview", "window"};
}

InvokeHandler plugin_commands(DesktopShell& shell) {
  const std::map<std::string_view, Reply (*)(DesktopShell&, const Request&)> commands{
      {"plugin:app|version", version},
      {"plugin:event|listen", listen},
      {"plugin:event|unlisten", unlisten},
      {"plugin:process|exit", exit},
      {"plugin:process|restart", restart},
      {"plugin:resources|close", close_resource},
      {"plugin:window|internal_toggle_maximize", toggle_maximize},
      {"plugin:window|start_dragging", start_dragging},
  };
  // The handler refers to the shell, which must outlive it, and owns a copy of the table.
  return [&shell, commands](const Request& request) {
    const auto found = commands.find(request.command);
    // No reply may be sent before returning false, because the router then asks the next handler.
    if (found == commands.end()) return false;
    request.reply(found->second(shell, request));
    return true;
  };
}

}  // namespace talvora::shell
