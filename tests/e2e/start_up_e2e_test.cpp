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

/// The program, started as a user would, with `variable` naming a loopback port for WebKit's
/// inspector.
class Inspected {
 public:
  Inspected(const test::Argv& arguments, std::string_view variable)
      : process_(program_.launch(arguments, {fmt::format("{}=127.0.0.1:{}", variable, port_)})) {
    EXPECT_TRUE(program_.logs("get_auth_state"));
  }

  /// Whether another local user opens a connection to that port. Without the right to take
  /// another's uid, the test's own user tries.
  bool open_to_another_user() const {
    test::Argv probe{
        "/usr/bin/python3", "-c",
        "import socket, sys; socket.create_connection(('127.0.0.1', int(sys.argv[1])))",
        std::to_string(port_)};
    if (geteuid() == 0) {
      probe.insert(probe.begin(), {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    }
    return test::run(probe).exit_code == 0;
  }

  /// Asks a WebDriver that is attached to the inspector for a session.
  test::HttpAnswer ask_for_a_session() const {
    const int port = test::free_port();
    const test::Child driver({"WebKitWebDriver", fmt::format("--port={}", port),
                              fmt::format("--target=127.0.0.1:{}", port_)});
    const auto url = fmt::format("http://127.0.0.1:{}", port);
    test::wait_until("the WebDriver answers",
                     [&] { return test::http_request("GET", url + "/status").status == 200; });
    return test::http_request("POST", url + "/session",
                              R"({"capabilities": {"alwaysMatch": {"browserName": "talvora"}}})");
  }

 private:
  test::Program program_;
  int port_ = test::free_port();
  test::Child process_;
};

TEST(StartUp, OnlyAStartWithTheAutomationFlagCanBeDriven) {
  const test::XServer display;
  const test::SessionBus bus;

  {
    // What the flag is for, and why it is for test rigs only.
    const Inspected automated({std::string(shell::kAutomationFlag)}, "WEBKIT_INSPECTOR_SERVER");
    EXPECT_EQ(automated.ask_for_a_session().status, 200);
    EXPECT_TRUE(automated.open_to_another_user());
  }
  // Without it, neither variable opens a port: there is nothing to drive or inspect.
  for (const char* variable : {"WEBKIT_INSPECTOR_SERVER", "WEBKIT_INSPECTOR_HTTP_SERVER"}) {
    const Inspected ordinary({}, variable);
    EXPECT_FALSE(ordinary.open_to_another_user()) << variable;
  }
}

}  // namespace
}  // namespace talvora
