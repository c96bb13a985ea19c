/*
 * Walks one desktop session through its tray menu, from signed out through a microphone change to
 * exit. Each step starts from the state the one before left behind. The menu is compared as one
 * line of text, in which [x] marks the chosen microphone.
 */
#include <gmock/gmock.h>

#include "support/desktop.hpp"
#include "support/tray_host.hpp"
#include "support/wait.hpp"
#include "support/x_window.hpp"

namespace talvora {
namespace {

using test::eventually;
using test::kSettingsWindow;

TEST(Tray, TheMenuFollowsTheSignInAndTheMicrophoneAndEndsTheProgram) {
  test::Desktop desktop;
  const test::TrayHost tray;
  const std::string signed_out = "设置... | 登录 | 选择麦克风 ([x] 默认麦克风 | [ ] pulse) | 退出";
  const std::string on_default = "设置... | 选择麦克风 ([x] 默认麦克风 | [ ] pulse) | 退出";
  const std::string on_pulse = "设置... | 选择麦克风 ([ ] 默认麦克风 | [x] pulse) | 退出";
  EXPECT_EQ(tray.await_menu(signed_out), signed_out);
  const std::string image = desktop.program.home / "talvora/main-tray.png";
  EXPECT_EQ(tray.icon(), "main-tray " + image);
  EXPECT_EQ(test::run({"identify", "-format", "%m %wx%h", image}).output, "PNG 32x32");

  // Hidden first, so that the focus seen after the click can only come from the menu entry.
  kSettingsWindow.close();
  ASSERT_TRUE(eventually([] { return !kSettingsWindow.visible(); }));
  tray.click("登录");
  EXPECT_TRUE(eventually([] { return kSettingsWindow.focused(); }));
  desktop.sign_in();
  EXPECT_EQ(tray.await_menu(on_default), on_default);

  tray.click("pulse");
  EXPECT_EQ(tray.await_menu(on_pulse), on_pulse);
  EXPECT_EQ(Json::parse(desktop.program.data_file("settings.json"))["input_device"], "pulse");

  desktop.press_shortcut();
  // Audio at the server shows that recording is under way, which is when the change must be
  // refused.
  desktop.speech.wait_for("audio");
  tray.click("默认麦克风");
  EXPECT_TRUE(desktop.program.logs("Cannot change microphone while recording"));
  EXPECT_EQ(tray.await_menu(on_pulse), on_pulse);

  tray.click("退出");
  EXPECT_EQ(desktop.process.wait(), 0);
}

}  // namespace
}  // namespace talvora
