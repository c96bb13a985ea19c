// The real shell and configuration around the page in shell_page/, for `ShellHost` to drive. Each
// line of standard input goes to the pages as the event "step"; their reports go to standard
// output.

#include <iostream>
#include <thread>

#include "config/config.hpp"
#include "platform/shell/arguments.hpp"
#include "platform/shell/channel.hpp"
#include "platform/shell/shell.hpp"

namespace talvora::test {
namespace {

using shell::argument;

/// Answers whether the window is visible afterwards, or null when there is none.
shell::Reply operate_window(const App& app, const shell::Request& request) {
  const auto window = app->window(argument<std::string>(request, "label"));
  if (!window) return {};
  const auto operation = argument<std::string>(request, "do");
  if (operation == "show") window->show();
  if (operation == "hide") window->hide();
  if (operation == "focus") window->set_focus();
  if (operation == "move") window->set_position(request.args["x"], request.args["y"]);
  return window->is_visible();
}

std::optional<shell::Reply> answer(const App& app, const shell::Request& request) {
  const auto& [command, args] = std::tie(request.command, request.args);
  if (command == "echo") return OrderedJson{{"from", request.window}, {"args", OrderedJson(args)}};
  if (command == "fail") return fail(argument<std::string>(request, "text"));
  if (command == "window") return operate_window(app, request);

  if (command == "report") {
    std::cout << json::compact(args) << std::endl;
  } else if (command == "emit") {
    app->emit(argument<std::string>(request, "event"), args["payload"]);
  } else if (command == "stream") {
    shell::Channel channel(request, "channel");
    for (const Json& message : args["messages"]) channel.send(message);
  } else if (command == "exit") {
    app->exit(argument<int>(request, "code"));
  } else {
    return std::nullopt;
  }
  return shell::Reply();
}

Result<shell::InvokeHandler> set_up(const App& app) {
  if (const char* error = std::getenv("SETUP_ERROR")) return fail(error);
  std::thread([app] {
    for (std::string line; std::getline(std::cin, line);) app->emit("step", Json::parse(line));
  }).detach();
  return [app](const shell::Request& request) {
    auto reply = answer(app, request);
    if (reply) request.reply(std::move(*reply));
    return reply.has_value();
  };
}

}  // namespace
}  // namespace talvora::test

int main() {
  using namespace talvora;
  // Or reading would hold the lock of a stream that ending the process has to flush.
  std::ios::sync_with_stdio(false);
  std::cin.tie(nullptr);
  auto context = config::context(config::embedded_assets());
  // Tests point this host, never the application, at a feed and a key of their own.
  if (const char* feed = std::getenv("TEST_UPDATE_FEED")) {
    const char* key = std::getenv("TEST_UPDATE_PUBKEY");
    context.updater = {.endpoints = {feed}, .pubkey = key ? key : ""};
  }
  shell::run({.website_data_dir = std::getenv("XDG_DATA_HOME"),
              .plugins = {"process", "updater"},
              .setup = test::set_up},
             std::move(context));
}
