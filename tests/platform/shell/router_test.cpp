/*
 * Checks which calls `Router::route` lets through to a handler and which error text the others
 * get. `outcome` builds a router with the real capability from the configuration, sends it one
 * request and returns the replies as text. The tests vary the window, the command and the page's
 * address.
 */
#include "platform/shell/router.hpp"

#include <gmock/gmock.h>

#include "config/config.hpp"
#include "support/backend.hpp"

namespace talvora::shell {
namespace {

constexpr const char* kPage = "app://localhost/index.html";

// The handler shows three ways to end: it throws, returns false for a command it does not know, or
// replies and returns true. Replies are strung together, so a second reply to the same request
// would change the text and fail the comparison.
std::string outcome(const char* page_uri, const char* window, const char* command) {
  const auto handler = [](const Request& request) {
    if (request.command == "throw") throw std::runtime_error("thrown");
    if (request.command == "unknown" || request.command.ends_with("|ask")) return false;
    request.reply("ran");
    return true;
  };
  const Router router{config::capability(), {"dialog", "os", "process", "window"}, {handler}};
  std::string replies;
  const auto reply = [&](const Reply& reply) { replies += test::describe(reply); };
  router.route(page_uri, {.command = command, .reply = reply, .window = window});
  return replies;
}

TEST(Router, RunsPluginCommandsOnlyWhereTheyAreGranted) {
  // `other` may run `get_settings`, as commands without the `plugin:` prefix are not tied to a
  // window here. `plugin:shell|open` is granted but `shell` is not in the router's plugin list,
  // hence an error different from a refusal.
  const std::tuple<const char*, const char*, std::string> cases[] = {
      {"main", "plugin:process|restart", R"("ran")"},
      {"settings", "plugin:window|start_dragging", R"("ran")"},
      {"other", "get_settings", R"("ran")"},
      {"main", "unknown", "error: Command unknown not found"},
      {"main", "throw", "error: thrown"},
      {"main", "plugin:shell|open", "error: Plugin shell not found"},
      {"main", "plugin:dialog|ask",
       "error: Command plugin:dialog|ask is not available on this platform"},
  };
  for (const auto& [window, command, expected] : cases) {
    EXPECT_EQ(outcome(kPage, window, command), expected);
  }

  const std::pair<const char*, const char*> refused[] = {
      {"other", "plugin:process|restart"}, {"main", "plugin:process|exit"},
      {"settings", "plugin:os|locale"},    {"settings", "plugin:window|set_position"},
      {"main", "plugin:shell|execute"},    {"main", "plugin:"},
  };
  for (const auto& [window, command] : refused) {
    EXPECT_EQ(outcome(kPage, window, command),
              fmt::format("error: Command {} not allowed on window {}", command, window));
  }
  // Pins the number of commands in the capability, so this has to change along with that list.
  EXPECT_EQ(config::capability().commands.size(), 102);
}

TEST(Router, RefusesEveryCallFromAForeignOrigin) {
  for (const char* uri : {"", "about:blank", "https://localhost/", "app://localhost.evil.example/",
                          "app://localhost@evil.example/", "asset://localhost/a.html"}) {
    for (const char* command : {"get_settings", "plugin:process|restart"}) {
      EXPECT_EQ(outcome(uri, "main", command),
                fmt::format("error: Command {} not allowed from this origin", command));
    }
  }
}

}  // namespace
}  // namespace talvora::shell
