#include <gmock/gmock.h>

#include "bootstrap/data_dir.hpp"
#include "bootstrap/security.hpp"
#include "support/backend.hpp"
#include "support/scoped_env.hpp"
#include "support/wait.hpp"

namespace talvora::app {
namespace {

TEST(DataDir, IsInTheDataHomeWhenThatIsAbsoluteAndElseUnderTheHome) {
  const test::ScopedEnv home("HOME", "/home/user");
  const std::pair<std::optional<std::string>, const char*> cases[] = {
      {"/data", "/data/talvora"},
      {"relative", "/home/user/.local/share/talvora"},
      {"", "/home/user/.local/share/talvora"},
      {std::nullopt, "/home/user/.local/share/talvora"},
  };
  for (const auto& [value, expected] : cases) {
    const test::ScopedEnv data_home("XDG_DATA_HOME", value);
    EXPECT_EQ(build_app_data_dir(), expected);
  }
}

TEST(KeyringWarning, ReachesThePagesWhenThereIsNoKeyring) {
  const test::Backend backend;
  security::spawn_keyring_warning(backend.app, backend.state.token_storage);
  EXPECT_TRUE(
      test::eventually([&] { return !backend.shell->payloads("security-warning").empty(); }));
}

}  // namespace
}  // namespace talvora::app
