#include <gmock/gmock.h>

#include "support/program.hpp"
#include "support/session_bus.hpp"
#include "support/text_window.hpp"
#include "support/wait.hpp"
#include "support/x_server.hpp"
#include "support/x_window.hpp"

namespace talvora::app {
namespace {

using test::eventually;
using test::kSettingsWindow;
using testing::HasSubstr;
using testing::Not;

constexpr const char* kKeyringWarning = "Keyring unavailable, notifying user";

class Program : public testing::Test {
 protected:
  test::XServer display;
  test::SessionBus bus;
  test::Program program;
};

TEST_F(Program, ClosingHidesTheMainWindowAndASecondStartBringsItBack) {
  const test::Keyring keyring(bus);
  test::Child first = program.launch();
  // Only the embedded page sends this command.
  EXPECT_TRUE(program.logs("get_auth_state"));
  EXPECT_FALSE(test::kRecorderPanel.visible());

  kSettingsWindow.close();
  ASSERT_TRUE(eventually([] { return !kSettingsWindow.visible(); }));
  const test::TextWindow editor;

  EXPECT_EQ(program.launch({"--unknown", "file.txt"}).wait(), 0);
  EXPECT_TRUE(eventually([] { return kSettingsWindow.focused(); }));
  EXPECT_TRUE(program.logs("Second instance detected, focusing existing window"));
  EXPECT_THAT(program.log(), Not(HasSubstr(kKeyringWarning)));
  EXPECT_EQ(first.exit_code(), std::nullopt);
}

TEST_F(Program, StartsWithoutASessionBusAndWarnsOfTheMissingKeyring) {
  const test::Child process =
      program.launch({}, {"DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent"});
  EXPECT_TRUE(program.logs(kKeyringWarning));
  EXPECT_TRUE(eventually([] { return kSettingsWindow.visible(); }));
}

TEST_F(Program, EveryDirectoryAndFileOfItsOwnIsPrivate) {
  namespace fs = std::filesystem;
  const auto data_dir = program.home / "data/talvora";
  program.home.write("data/talvora/old/settings.json", "{}");
  for (const auto& path : {data_dir, data_dir / "old", data_dir / "old/settings.json"}) {
    fs::permissions(path, fs::perms::group_read | fs::perms::others_read, fs::perm_options::add);
  }
  const test::Child process = program.launch();
  EXPECT_TRUE(program.logs("get_auth_state"));
  // The page has loaded, so WebKit has made its storage.
  ASSERT_TRUE(eventually([&] { return fs::exists(data_dir / "webview"); }));

  std::vector<std::string> open_to_others;
  const auto check = [&](const fs::path& path) {
    if ((fs::symlink_status(path).permissions() & fs::perms(077)) != fs::perms::none) {
      open_to_others.push_back(fs::relative(path, data_dir));
    }
  };
  check(data_dir);
  for (const auto& entry : fs::recursive_directory_iterator(data_dir)) check(entry.path());
  EXPECT_THAT(open_to_others, testing::IsEmpty());
}

TEST_F(Program, EndsWithAMessageWhenItCannotLog) {
  program.home.write("data", "a file in the place of the data home");
  test::Child process = program.launch();
  EXPECT_EQ(process.wait(), 1);
  EXPECT_THAT(process.errors(), HasSubstr("data/talvora/logs"));
}

}  // namespace
}  // namespace talvora::app
