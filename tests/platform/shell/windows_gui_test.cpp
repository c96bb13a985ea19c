#include <gmock/gmock.h>

#include "support/shell_host.hpp"
#include "support/text_window.hpp"
#include "support/wait.hpp"
#include "support/x_server.hpp"
#include "support/x_window.hpp"

namespace talvora::shell {
namespace {

using test::Bounds;
using test::eventually;
using test::kRecorderPanel;
using test::kSettingsWindow;
using testing::HasSubstr;

class Windows : public testing::Test {
 protected:
  /// Whether the window calls itself visible at once afterwards.
  Json operate(const std::string& label, const std::string& operation, int x = 0, int y = 0) {
    return host.invoke("settings", "window",
                       {{"label", label}, {"do", operation}, {"x", x}, {"y", y}})["value"];
  }

  /// Hides the panel, waits until that has happened, and shows it again.
  void hide_and_show_panel() {
    EXPECT_EQ(operate("main", "hide"), false);
    test::wait_until("the panel is hidden", [] { return !kRecorderPanel.visible(); });
    EXPECT_EQ(operate("main", "show"), true);
  }

  test::XServer display;
  test::TempDir home;
  test::ShellHost host{home};
};

TEST_F(Windows, ThePanelStartsHiddenAndFloatsWithoutEverTakingTheFocus) {
  EXPECT_THAT(kSettingsWindow.property("WM_NORMAL_HINTS"), HasSubstr("minimum size: 960 by 700"));
  EXPECT_FALSE(kRecorderPanel.visible());
  const test::TextWindow editor;

  operate("main", "show");
  hide_and_show_panel();
  EXPECT_EQ(kRecorderPanel.bounds(), (Bounds{460, 330, 360, 140}));
  for (const char* state : {"ABOVE", "SKIP_TASKBAR"}) {
    EXPECT_TRUE(
        eventually([&] { return kRecorderPanel.property("_NET_WM_STATE").contains(state); }));
  }
  constexpr const char* kAllWorkspaces = "4294967295";
  EXPECT_THAT(kRecorderPanel.property("_NET_WM_DESKTOP"), HasSubstr(kAllWorkspaces));

  operate("main", "focus");
  kRecorderPanel.point_at(100, 100);
  test::run({"xdotool", "click", "1"});
  ASSERT_TRUE(eventually([&] { return host.step("main", "presses") == 1; }));
  test::run({"xdotool", "type", "hello"});
  EXPECT_EQ(editor.await_text("hello"), "hello");
}

TEST_F(Windows, ThePanelIsSeeThroughAndKeepsNoTraceOfEarlierFrames) {
  operate("settings", "hide");
  operate("main", "move", 10, 20);
  operate("main", "show");
  const auto colours = [&] {
    test::screenshot(home / "screen.png");
    return test::run({"convert", home / "screen.png", "-depth", "8", "-format",
                      "%[hex:p{50,30}] %[hex:p{50,120}] %[hex:p{1200,780}]", "info:"})
        .output;
  };
  // The desktop shows through where the page paints nothing: grey under a compositor, black
  // without one. The handle is repainted in a new colour each time, over the last one.
  for (const bool composited : {false, true}) {
    std::optional<test::Child> compositor;
    if (composited) compositor.emplace(test::Argv{"xcompmgr"});
    const std::string desktop = composited ? "808080" : "000000";
    for (const char* colour : {"0000FF", "FF0000", "00FF00"}) {
      host.step("main", "paintHandle", {std::string("#") + colour});
      const std::string expected = fmt::format("{} {} {}", colour, desktop, desktop);
      EXPECT_TRUE(eventually([&] { return colours() == expected; }))
          << "composited " << composited << ": " << colours() << " instead of " << expected;
    }
    // Where the page stops painting, the desktop shows again, not the last frame.
    host.step("main", "paintHandle", {std::string("transparent")});
    const std::string cleared = fmt::format("{0} {0} {0}", desktop);
    EXPECT_TRUE(eventually([&] { return colours() == cleared; }))
        << "composited " << composited << ": a ghost is left: " << colours();
    host.step("main", "paintHandle", {std::string("#0000FF")});
  }
}

TEST_F(Windows, ThePanelStaysWhereItIsPutAndIsNeverMaximised) {
  operate("settings", "hide");
  operate("main", "move", 10, 20);
  operate("main", "show");
  EXPECT_EQ(kRecorderPanel.bounds(), (Bounds{10, 20, 360, 140}));

  host.invoke("main", "plugin:window|internal_toggle_maximize");
  kRecorderPanel.point_at(100, 10);
  test::run({"xdotool", "mousedown", "1"});
  EXPECT_TRUE(eventually([] {
    test::run({"xdotool", "mousemove_relative", "1", "1"});
    return kRecorderPanel.bounds().x > 15;
  }));
  test::run({"xdotool", "mouseup", "1"});
  const Bounds dragged = kRecorderPanel.bounds();
  EXPECT_EQ(dragged.width, 360);
  hide_and_show_panel();
  EXPECT_NEAR(kRecorderPanel.bounds().x, dragged.x, 5);

  operate("settings", "show");
  host.invoke("settings", "plugin:window|internal_toggle_maximize");
  EXPECT_TRUE(eventually([] { return kSettingsWindow.bounds().width == 1280; }));
}

TEST_F(Windows, AClosedWindowIsGoneAndTheOtherCarriesOn) {
  kSettingsWindow.close();
  const Json show{{"label", "settings"}, {"do", "show"}};
  EXPECT_TRUE(eventually([&] { return host.invoke("main", "window", show)["value"].is_null(); }));
  EXPECT_FALSE(kSettingsWindow.visible());
}

TEST(ShellStart, AFailedSetupHookEndsTheProcessWithItsError) {
  const test::XServer display;
  const test::TempDir home;
  const test::ScopedEnv error("SETUP_ERROR", "no tray");
  test::Child host({test::ShellHost::kProgram}, test::private_home_env(home.path()));
  EXPECT_EQ(host.wait(), 1);
  EXPECT_THAT(host.errors(), HasSubstr("no tray"));
}

}  // namespace
}  // namespace talvora::shell
