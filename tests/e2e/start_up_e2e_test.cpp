#include <gmock/gmock.h>

#include "platform/shell/shell.hpp"
#include "support/desktop.hpp"
#include "support/http.hpp"
#include "support/wait.hpp"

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
