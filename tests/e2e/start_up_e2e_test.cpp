#include <gmock/gmock.h>
#include <sys/stat.h>

#include "platform/shell/shell.hpp"
#include "support/desktop.hpp"
#include "support/http.hpp"
#include "support/wait.hpp"
#include "util/time.hpp"

namespace talvora {
namespace {

constexpr std::string_view kPermissionGuide = "权限设置";

TEST(StartUp, AWorkingMicrophonePassesTheMicrophoneCheck) {
  const test::DrivenDesktop desktop;
  const auto& page = desktop.driver;

  page.find("#email");
  EXPECT_THAT(page.page_text(), testing::Not(testing::HasSubstr(kPermissionGuide)));
}

TEST(StartUp, WithoutAMicrophoneThePermissionGuideComesUp) {
  // No sound server: the test's own ALSA and PulseAudio lead nowhere.
  const test::XServer display;
  const test::SessionBus bus;
  const test::Keyring keyring(bus);
  const test::Program program;
  const test::WebDriver page(program, {"LANGUAGE=zh_CN"});

  EXPECT_TRUE(page.shows(kPermissionGuide));
  EXPECT_FALSE(page.has("#email"));
}

TEST(StartUp, StoreFilesThatArePipesOrDevicesAreSetAsideAndTheProgramStarts) {
  const test::XServer display;
  const test::SessionBus bus;
  const test::Program program;
  const auto data = program.home / "data/talvora";
  std::filesystem::create_directories(data / "logs");
  const auto today = util::format_utc(std::chrono::system_clock::now(), "%F");
  const std::string pipes[] = {"settings.json", "vocabulary.json", "power_mode_session.json",
                               "logs/talvora.log." + today};
  for (const auto& name : pipes) {
    ASSERT_EQ(::mkfifo((data / name).c_str(), 0600), 0);
  }
  for (const auto* name : {"history.json", "power_modes.json", "token_metadata.json"}) {
    std::filesystem::create_symlink("/dev/zero", data / name);
  }

  const auto process = program.launch();
  EXPECT_TRUE(program.logs("get_auth_state"));
  for (const auto* file : {"settings", "history", "vocabulary", "power modes", "metadata"}) {
    EXPECT_TRUE(
        program.logs(fmt::format("Failed to read {} file: it is not a regular file", file)));
  }
  EXPECT_TRUE(program.logs("Kept the unreadable session file as power_mode_session.json.corrupt-"));
}

/// Starts the program as a user would, with WebKit's inspector server, and asks a WebDriver that
/// is attached to that server for a session.
test::HttpAnswer ask_for_a_session(const test::Argv& arguments) {
  const test::Program program;
  const int inspector = test::free_port();
  const auto process =
      program.launch(arguments, {fmt::format("WEBKIT_INSPECTOR_SERVER=127.0.0.1:{}", inspector)});
  EXPECT_TRUE(program.logs("get_auth_state"));

  const int port = test::free_port();
  const test::Child driver({"WebKitWebDriver", fmt::format("--port={}", port),
                            fmt::format("--target=127.0.0.1:{}", inspector)});
  const auto url = fmt::format("http://127.0.0.1:{}", port);
  test::wait_until("the WebDriver answers",
                   [&] { return test::http_request("GET", url + "/status").status == 200; });
  return test::http_request("POST", url + "/session",
                            R"({"capabilities": {"alwaysMatch": {"browserName": "talvora"}}})");
}

TEST(StartUp, OnlyAStartWithTheAutomationFlagCanBeDriven) {
  const test::XServer display;
  const test::SessionBus bus;

  EXPECT_EQ(ask_for_a_session({std::string(shell::kAutomationFlag)}).status, 200);
  const auto ordinary = ask_for_a_session({});
  EXPECT_NE(ordinary.status, 200);
  EXPECT_THAT(ordinary.body, testing::HasSubstr("session not created"));
}

}  // namespace
}  // namespace talvora
