#include <gmock/gmock.h>

#include "support/session_bus.hpp"
#include "support/text_window.hpp"
#include "support/wait.hpp"
#include "support/x_server.hpp"
#include "support/x_window.hpp"
#include "util/files.hpp"

namespace talvora::app {
namespace {

using test::eventually;
using test::kSettingsWindow;
using testing::HasSubstr;
using testing::Not;

constexpr const char* kProgram = TALVORA_BINARY_DIR "/talvora";
constexpr const char* kKeyringWarning = "Keyring unavailable, notifying user";

class Program : public testing::Test {
 protected:
  std::string log() const {
    std::string lines;
    std::error_code missing;
    for (const auto& file :
         std::filesystem::directory_iterator(home / "data/talvora/logs", missing)) {
      lines += util::read_file(file).value();
    }
    return lines;
  }

  bool logs(std::string_view text) const {
    return eventually([&] { return log().contains(text); });
  }

  test::XServer display;
  test::SessionBus bus;
  test::ScopedEnv filter{"TALVORA_LOG", "info"};
  test::TempDir home;
  std::vector<std::string> env = test::private_home_env(home.path());
};

TEST_F(Program, ClosingHidesTheMainWindowAndASecondStartBringsItBack) {
  const test::Keyring keyring(bus);
  test::Child first({kProgram}, env);
  // Only the embedded page sends this command.
  EXPECT_TRUE(logs("get_auth_state"));
  EXPECT_FALSE(test::kRecorderPanel.visible());

  kSettingsWindow.close();
  ASSERT_TRUE(eventually([] { return !kSettingsWindow.visible(); }));
  const test::TextWindow editor;

  EXPECT_EQ(test::Child({kProgram, "--unknown", "file.txt"}, env).wait(), 0);
  EXPECT_TRUE(eventually([] { return kSettingsWindow.focused(); }));
  EXPECT_TRUE(logs("Second instance detected, focusing existing window"));
  EXPECT_THAT(log(), Not(HasSubstr(kKeyringWarning)));
  EXPECT_EQ(first.exit_code(), std::nullopt);
}

TEST_F(Program, StartsWithoutASessionBusAndWarnsOfTheMissingKeyring) {
  env.push_back("DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent");
  const test::Child program({kProgram}, env);
  EXPECT_TRUE(logs(kKeyringWarning));
  EXPECT_TRUE(eventually([] { return kSettingsWindow.visible(); }));
}

TEST_F(Program, EndsWithAMessageWhenItCannotLog) {
  home.write("data", "a file in the place of the data home");
  test::Child program({kProgram}, env);
  EXPECT_EQ(program.wait(), 1);
  EXPECT_THAT(program.errors(), HasSubstr("data/talvora/logs"));
}

}  // namespace
}  // namespace talvora::app
