/*
 * Calls the permission, settings, restart and Fn key commands by name on one backend and compares
 * the JSON text of each reply.
 */
#include <gmock/gmock.h>

#include "support/backend.hpp"

namespace talvora::commands {
namespace {

TEST(PlatformCommands, GrantEveryPermissionOfferNoFnKeyAndDoNothingElse) {
  const test::Backend backend;
  const std::pair<const char*, const char*> cases[] = {
      {"check_permissions", R"({"accessibility":true,"input_monitoring":true,"microphone":true})"},
      {"open_accessibility_settings", "null"},
      {"open_microphone_settings", "null"},
      {"open_input_monitoring_settings", "null"},
      {"restart_app", "null"},
      {"start_fn_key_monitor", "null"},
      {"get_fn_key_state", "false"},
      {"is_fn_key_available", "false"},
      {"stop_fn_key_monitor", "null"},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(backend.call(name), expected) << name;
  // Checked after the whole table, so an event sent by any of the commands fails here; the exit
  // code covers restart_app, which must leave it unset.
  EXPECT_THAT(backend.shell->events(), testing::IsEmpty());
  EXPECT_FALSE(*backend.shell->exit_code.lock());
}

}  // namespace
}  // namespace talvora::commands
