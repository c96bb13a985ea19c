/*
 * Drives the profile and settings pages through a web driver and checks what each action leaves
 * behind outside the page. Signing out has to empty the system's secret store as well as the token
 * metadata, and a changed setting has to reach settings.json. A captured shortcut is then pressed
 * as a real key to see that it starts and stops a recording.
 */
#include <gmock/gmock.h>

#include "support/desktop.hpp"
#include "support/wait.hpp"
#include "support/x_window.hpp"

namespace talvora {
namespace {

using test::eventually;
using test::kRecorderPanel;

class Pages : public testing::Test {
 protected:
  void TearDown() override {
    if (HasFailure()) std::cerr << desktop.program.log() << page.page_text();
  }

  Json settings() const { return Json::parse(desktop.program.data_file("settings.json")); }

  // Prints nothing when the lookup finds no entry, which is how the sign-out test sees that the
  // tokens are gone.
  std::string stored_tokens() const {
    return test::run({"secret-tool", "lookup", "service", "com.talvora.desktop", "username",
                      "user_tokens"})
        .output;
  }

  const test::DrivenDesktop desktop;
  // Refers into the desktop, so it must be declared after it.
  const test::WebDriver& page = desktop.driver;
};

TEST_F(Pages, TheProfileShowsTheServersQuotaAndSignsOut) {
  desktop.sign_in();
  desktop.open("首页");
  desktop.open("我的");
  EXPECT_TRUE(page.shows("ann@example.com"));
  // What the local server answers: nothing used of 100 a day and 3000 a month.
  EXPECT_TRUE(page.shows("今日用量\n0 / 100"));
  EXPECT_TRUE(page.shows("本月用量\n0 / 3000"));

  const test::TempDir shots;
  page.screenshot(shots / "profile.png");
  EXPECT_EQ(test::run({"identify", "-format", "%m %wx%h", shots / "profile.png"}).output,
            "PNG 960x700");
  // Without this check, the empty lookup after signing out would prove nothing.
  ASSERT_THAT(stored_tokens(), testing::HasSubstr("access_token"));

  page.click(page.find("#profile-logout"));
  page.click(page.find("#profile-logout-confirm"));
  page.find("#email");
  EXPECT_TRUE(eventually([&] { return stored_tokens().empty(); }));
  EXPECT_EQ(desktop.program.data_file("token_metadata.json"), "");
}

TEST_F(Pages, SettingsAreSavedAndACapturedShortcutIsTheNewKeyGrab) {
  desktop.sign_in();
  desktop.open("设置");
  page.click(page.find(R"(#asr-language option[value="en"])"));
  EXPECT_TRUE(page.shows("识别语言已保存"));
  EXPECT_EQ(settings()["asr_language"], "en");

  const auto capture = page.find("#shortcut-capture");
  page.click(capture);
  EXPECT_TRUE(page.shows("请按下快捷键..."));
  // The null key releases Control and Alt, ending the chord.
  page.type(capture, test::keys::kControl + test::keys::kAlt + "k" + test::keys::kNull);
  EXPECT_TRUE(page.shows("快捷键已保存"));
  EXPECT_EQ(page.text(capture), "Ctrl + ⌥ + K");
  EXPECT_EQ(settings()["shortcut"], "Control+Alt+K");

  // Sent through the X server rather than the web driver, because a key grab sees only real key
  // events.
  test::run({"xdotool", "keydown", "ctrl+alt+k"});
  EXPECT_TRUE(eventually([] { return kRecorderPanel.visible(); }));
  desktop.speech.wait_for("start_recording");
  // The seconds are looked for in the panel's window, so the driver has to leave the settings page
  // first.
  page.switch_to("main");
  // The panel counts the seconds while it records.
  EXPECT_TRUE(page.shows("0:01"));
  test::run({"xdotool", "keyup", "ctrl+alt+k"});
  desktop.speech.wait_for("stop_recording");
  EXPECT_TRUE(eventually([] { return !kRecorderPanel.visible(); }));
}

}  // namespace
}  // namespace talvora
