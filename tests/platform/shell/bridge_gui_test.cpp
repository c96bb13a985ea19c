/*
 * Tests the bridge between web pages and the host program from the pages' side. `host.invoke`
 * sends a command from a window and returns its value or error, while `host.step` has the page do
 * something and report the result. Both windows talk to one host process, so events, local storage
 * and a crash of the web process can be watched from either. After a restart or a crash,
 * `await_pages` has to come before the next step.
 */
#include <gmock/gmock.h>

#include <csignal>

#include "support/session_bus.hpp"
#include "support/shell_host.hpp"
#include "support/sound_server.hpp"
#include "support/wait.hpp"
#include "support/x_server.hpp"

namespace talvora::shell {
namespace {

using testing::IsEmpty;

class BridgedPage : public testing::Test {
 protected:
  // Events are sent from the settings window, also those that the main window is to receive.
  Json emit(const std::string& event, Json payload) {
    return host.invoke("settings", "emit", {{"event", event}, {"payload", payload}});
  }

  // Members are built in this order, so display, bus, language and home are in place before the
  // host starts, and they outlast it.
  test::XServer display;
  test::SessionBus bus;
  test::ScopedEnv language{"LANGUAGE", "ja_JP"};
  test::TempDir home;
  test::ShellHost host{home};
};

TEST_F(BridgedPage, CallsResolveWithValuesAndRejectWithPlainTexts) {
  // Characters that tend to break when text is put into scripts or JSON: a quote, a closing script
  // tag, a line separator, a null character and an emoji outside the basic plane. The literal is
  // raw, so the JSON parser resolves the escapes.
  const Json awkward = R"({"text": "你好 \"</script>\u2028\u0000😀", "list": [1.5, null, {}]})"_json;
  for (const std::string window : {"main", "settings"}) {
    EXPECT_EQ(host.invoke(window, "echo", awkward)["value"],
              (Json{{"from", window}, {"args", awkward}}));
  }

  // Command names are case-sensitive, and a channel must be a number to its end: `1x` is refused
  // although it starts with one.
  const std::tuple<const char*, Json, Json> cases[] = {
      {"fail", {{"text", "请先登录"}}, {{"error", "请先登录"}}},
      {"Echo", {}, {{"error", "Command Echo not found"}}},
      {"plugin:app|version", {}, {{"value", "0.1.1"}}},
      {"plugin:process|exit",
       {{"code", 0}},
       {{"error", "Command plugin:process|exit not allowed on window main"}}},
      {"plugin:event|listen",
       {{"event", "a"}},
       {{"error", "command plugin:event|listen missing required key handler"}}},
      {"stream",
       {{"channel", "__CHANNEL__:1x"}},
       {{"error", "invalid args `channel` for command `stream`: expected a channel"}}},
  };
  for (const auto& [command, args, expected] : cases) {
    EXPECT_EQ(host.invoke("main", command, args), expected);
  }

  // Posted as they are, past the usual call: a number, cut-off JSON, an array, and a command that
  // is no string.
  for (const Json& malformed : {Json(5), Json("{"), Json("[]"), Json(R"({"cmd":1})")}) {
    EXPECT_EQ(host.step("main", "post", Json::array({malformed}))["ok"], false) << malformed;
  }

  // The end mark takes the next index after the messages: two messages get 0 and 1, the end gets
  // 2.
  EXPECT_EQ(
      host.step("main", "stream", R"([["a", null]])"_json),
      R"([{"index":0,"message":"a"}, {"index":1,"message":null}, {"index":2,"end":true}])"_json);
}

TEST_F(BridgedPage, EventsReachBothWindowsUntilTheListenerOrItsPageGoes) {
  const Json in_panel = host.step("main", "listen", {"news"});
  const Json in_settings = host.step("settings", "listen", {"news"});
  const auto delivery = [](const Json& id, const Json& payload) {
    return Json{{"event", "news"}, {"id", id}, {"payload", payload}};
  };
  emit("news", "');\n“一”");
  emit("other", 1);
  emit("news", nullptr);
  for (const auto& [window, id] : {std::pair{"main", in_panel}, {"settings", in_settings}}) {
    EXPECT_EQ(host.step(window, "takeDeliveries"),
              Json::array({delivery(id, "');\n“一”"), delivery(id, nullptr)}));
  }

  // Either half of unlistening is enough, and touches no other window.
  host.invoke("main", "plugin:event|unlisten", {{"event", "news"}, {"eventId", in_panel}});
  emit("news", 2);
  host.step("settings", "unregisterListener", {"news", in_settings});
  emit("news", 3);
  EXPECT_THAT(host.step("main", "takeDeliveries"), IsEmpty());
  // Payload 2 was sent when only the main window had stopped listening, payload 3 after both had.
  EXPECT_EQ(host.step("settings", "takeDeliveries"), Json::array({delivery(in_settings, 2)}));

  // A reload must drop the listener that the old page registered, so nothing is delivered to the
  // new one.
  host.step("main", "listen", {"news"});
  ASSERT_EQ(host.step("main", "reload"), "ready");
  emit("news", 4);
  EXPECT_THAT(host.step("main", "takeDeliveries"), IsEmpty());
}

TEST_F(BridgedPage, ThePageRunsUnderItsPolicyAndStaysInItsOrigin) {
  // The inline script and the inline style of the document itself are admitted.
  const Json facts{{"label", "settings"},        {"platform", "linux"},
                   {"language", "ja-JP"},        {"secure", true},
                   {"styled", "rgb(0, 0, 255)"}, {"url", "app://localhost/index.html"}};
  EXPECT_EQ(host.step("settings", "facts"), facts);

  const std::tuple<const char*, Json, const char*> violations[] = {
      {"script", {{"textContent", "0"}}, "script-src-elem"},
      {"style", {{"textContent", "p {}"}}, "style-src-elem"},
      {"img", {{"src", "http://127.0.0.1:1/a.png"}}, "img-src"},
  };
  for (const auto& [tag, properties, directive] : violations) {
    EXPECT_EQ(host.step("settings", "violate", {tag, properties}), directive);
  }

  for (const char* url : {"http://127.0.0.1:1/", "app://elsewhere/", "about:blank"}) {
    EXPECT_EQ(host.step("settings", "leave", {url})["opened"], false);
    // Some round trips, in which a navigation that was let through would have replaced the page.
    for (int i = 0; i < 5; ++i) ASSERT_EQ(host.step("settings", "facts"), facts) << url;
  }

  std::filesystem::create_directories(home / "Applications");
  // Both images are alike apart from their place, so the folder decides. The space, `#` and
  // non-ASCII letter in the first name have meaning or need encoding in a URL.
  for (const char* name : {"Applications/图 #1.png", "private.png"}) {
    test::run({"convert", "-size", "1x1", "xc:red", home / name});
  }
  EXPECT_EQ(host.step("settings", "loadsImage", {home / "Applications/图 #1.png"}), true);
  EXPECT_EQ(host.step("settings", "loadsImage", {home / "private.png"}), false);
}

TEST_F(BridgedPage, LocalStorageIsSharedAndSurvivesARestartAndAnExit) {
  host.step("settings", "store", {"dark"});
  EXPECT_TRUE(test::eventually([&] { return host.step("main", "stored") == "dark"; }));

  // No answer is awaited, since the restart takes away the page that would receive it.
  host.invoke_without_waiting("plugin:process|restart");
  host.await_pages();
  EXPECT_EQ(host.step("main", "stored"), "dark");

  host.invoke_without_waiting("exit", {{"code", 7}});
  EXPECT_EQ(host.process.wait(), 7);
  // A new host on the same home directory must find the value, so it has to be on disk and not
  // just in the old process.
  EXPECT_EQ(test::ShellHost(home).step("settings", "stored"), "dark");
}

TEST_F(BridgedPage, BothPagesComeBackWhenTheirWebProcessDies) {
  ASSERT_TRUE(test::eventually([&] { return host.step("main", "loaded") == true; }));
  ASSERT_TRUE(test::eventually([&] { return host.step("settings", "loaded") == true; }));
  const auto parent = std::to_string(host.process.pid());
  // Linux cuts process names to 15 characters, so the search uses a shorter beginning of the name.
  // `stoi` reads the first number printed.
  const auto web_process = test::run({"pgrep", "--parent", parent, "WebKitWebProc"}).output;
  kill(std::stoi(web_process), SIGKILL);

  host.await_pages();
  EXPECT_EQ(host.invoke("main", "echo")["value"]["from"], "main");
}

TEST(PagePermissions, OnlyTheMicrophoneIsGranted) {
  const test::XServer display;
  const test::SoundServer sound;
  const test::TempDir home;
  test::ShellHost host(home);

  EXPECT_EQ(host.step("settings", "openDevice", R"([{"audio": true}])"_json), Json{"audio"});
  // The code that the web's geolocation interface gives for a refused permission.
  constexpr int kPermissionDenied = 1;
  EXPECT_EQ(host.step("settings", "locate"), kPermissionDenied);
}

}  // namespace
}  // namespace talvora::shell
