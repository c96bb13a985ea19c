/*
 * Watches the two windows of the shell from outside, on an X server of the test's own, by their
 * properties, bounds and pixels. Window commands are sent through a page, the panel's page is told
 * what to paint, and xdotool plays the user's mouse and keyboard. The window manager and the
 * server act some time after a call returns, so checks that depend on them poll until the state is
 * reached. The colour helpers work out what a half transparent panel should look like over a known
 * desktop and compare that with a screenshot.
 */
#include <fmt/ranges.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <vector>

#include "config/config.hpp"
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
    // The settings page runs the command for either window, so it has to keep answering while its
    // own window is hidden.
    return host.invoke("settings", "window",
                       {{"label", label}, {"do", operation}, {"x", x}, {"y", y}})["value"];
  }

  /// Hides the panel, waits until that has happened, and shows it again.
  void hide_and_show_panel() {
    EXPECT_EQ(operate("main", "hide"), false);
    // The answer above is the shell's own view; this asks the X server. Showing the panel before
    // it has really gone would test nothing.
    test::wait_until("the panel is hidden", [] { return !kRecorderPanel.visible(); });
    EXPECT_EQ(operate("main", "show"), true);
  }

  test::XServer display;
  test::TempDir home;
  // Declared last, since it opens its windows on the display and lives in the home directory
  // above.
  test::ShellHost host{home};
};

TEST_F(Windows, ThePanelStartsHiddenAndFloatsWithoutEverTakingTheFocus) {
  EXPECT_THAT(kSettingsWindow.property("WM_NORMAL_HINTS"), HasSubstr("minimum size: 960 by 700"));
  EXPECT_FALSE(kRecorderPanel.visible());
  // Opened before the panel is shown, so it has the focus that the panel must not take.
  const test::TextWindow editor;

  operate("main", "show");
  hide_and_show_panel();
  // Centred across the screen: 460 + 360 + 460 = 1280, the width that a maximised window gets.
  EXPECT_EQ(kRecorderPanel.bounds(), (Bounds{460, 330, 360, 140}));
  for (const char* state : {"ABOVE", "SKIP_TASKBAR"}) {
    EXPECT_TRUE(
        eventually([&] { return kRecorderPanel.property("_NET_WM_STATE").contains(state); }));
  }
  // This is 0xFFFFFFFF, the desktop number that the window manager standard reserves for a window
  // on all desktops.
  constexpr const char* kAllWorkspaces = "4294967295";
  EXPECT_THAT(kRecorderPanel.property("_NET_WM_DESKTOP"), HasSubstr(kAllWorkspaces));

  operate("main", "focus");
  kRecorderPanel.point_at(100, 100);
  test::run({"xdotool", "click", "1"});
  // The click has to reach the page before the typing starts, so that the text shows who holds the
  // focus after a real press.
  ASSERT_TRUE(eventually([&] { return host.step("main", "presses") == 1; }));
  test::run({"xdotool", "type", "hello"});
  EXPECT_EQ(editor.await_text("hello"), "hello");
}

/// The colours of points of the screen, as 0xRRGGBB.
std::vector<std::uint32_t> colours_at(const std::filesystem::path& screenshot,
                                      std::initializer_list<std::pair<int, int>> points) {
  test::screenshot(screenshot);
  std::string format;
  // Doubled braces are literal ones: the point 50, 30 becomes "%[hex:p{50,30}] ", and the blank
  // keeps the answers apart.
  for (const auto& [x, y] : points) format += fmt::format("%[hex:p{{{},{}}}] ", x, y);
  std::istringstream hex(
      test::run({"convert", screenshot, "-depth", "8", "-format", format, "info:"}).output);
  std::vector<std::uint32_t> colours;
  for (std::string each; hex >> each;) colours.push_back(std::stoul(each, nullptr, 16));
  return colours;
}

/// Whether each channel is within 3 of the other's.
bool about(std::uint32_t seen, std::uint32_t expected) {
  for (int shift : {0, 8, 16}) {
    // Signed, so that the difference can fall below zero before its absolute value is taken.
    const int a = (seen >> shift) & 0xFF;
    const int b = (expected >> shift) & 0xFF;
    if (std::abs(a - b) > 3) return false;
  }
  return true;
}

/// `colour` laid over `desktop` at the panel's opacity.
std::uint32_t over(std::uint32_t colour, std::uint32_t desktop) {
  const auto windows = config::context({}).windows;
  // Read from the configuration, so the expected colour follows a change of the opacity there. A
  // window labelled "main" must exist, as the result is used unchecked.
  const double opacity = std::ranges::find(windows, "main", &WindowConfig::label)->content_opacity;
  std::uint32_t mixed = 0;
  for (int shift : {0, 8, 16}) {
    // The last 0.5 rounds to the nearest whole number when the cast cuts off the fraction. At an
    // opacity of 0.5, 0xFF over 0x80 gives 127.5 + 64 + 0.5 = 192, or 0xC0.
    const double channel =
        opacity * ((colour >> shift) & 0xFF) + (1 - opacity) * ((desktop >> shift) & 0xFF) + 0.5;
    mixed |= static_cast<std::uint32_t>(channel) << shift;
  }
  return mixed;
}

TEST_F(Windows, ThePanelIsSeeThroughAndKeepsNoTraceOfEarlierFrames) {
  operate("settings", "hide");
  operate("main", "move", 10, 20);
  operate("main", "show");
  const auto colours = [&] {
    // The panel covers 10 to 370 across and 20 to 160 down. The first point lies in its handle,
    // the second in the unpainted part below, and the third on the bare desktop.
    return colours_at(home / "screen.png", {{50, 30}, {50, 120}, {1200, 780}});
  };
  const auto shows = [&](std::uint32_t handle, std::uint32_t elsewhere) {
    return eventually([&] {
      const auto seen = colours();
      return about(seen[0], handle) && about(seen[1], elsewhere) && about(seen[2], elsewhere);
    });
  };
  // The desktop shows through where the page paints nothing: grey under a compositor, black
  // without one (the screen then holds the panel's pixels as they are, premultiplied). The
  // handle is repainted in a new colour each time, over the last one.
  for (const bool composited : {false, true}) {
    // Lives for one round, so a compositor never outlasts the round that started it.
    std::optional<test::Child> compositor;
    if (composited) compositor.emplace(test::Argv{"xcompmgr"});
    const std::uint32_t desktop = composited ? 0x808080 : 0x000000;
    for (const std::uint32_t colour : {0x0000FF, 0xFF0000, 0x00FF00}) {
      host.step("main", "paintHandle", {fmt::format("#{:06X}", colour)});
      EXPECT_TRUE(shows(over(colour, desktop), desktop))
          << "composited " << composited << ": "
          << fmt::format("{:06X}", fmt::join(colours(), " "));
    }
    // Where the page stops painting and asks for a clear picture, the desktop shows again.
    host.step("main", "paintHandle", {std::string("transparent")});
    host.step("main", "paintAfresh");
    EXPECT_TRUE(shows(desktop, desktop))
        << "composited " << composited
        << ": a ghost is left: " << fmt::format("{:06X}", fmt::join(colours(), " "));
    // And so it does after the window has been hidden, without being asked.
    host.step("main", "paintHandle", {std::string("#0000FF")});
    // The blue must really be on the screen before the panel is hidden, or its absence later would
    // prove nothing.
    ASSERT_TRUE(shows(over(0x0000FF, desktop), desktop));
    EXPECT_EQ(operate("main", "hide"), false);
    test::wait_until("the panel is hidden", [] { return !kRecorderPanel.visible(); });
    // Painted while the window is hidden, so a blue handle after showing could only come from an
    // earlier frame.
    host.step("main", "paintHandle", {std::string("transparent")});
    operate("main", "show");
    EXPECT_TRUE(shows(desktop, desktop))
        << "composited " << composited
        << ": shown again: " << fmt::format("{:06X}", fmt::join(colours(), " "));
    host.step("main", "paintHandle", {std::string("#0000FF")});
  }
}

TEST_F(Windows, ThePanelStaysWhereItIsPutAndIsNeverMaximised) {
  operate("settings", "hide");
  operate("main", "move", 10, 20);
  operate("main", "show");
  EXPECT_EQ(kRecorderPanel.bounds(), (Bounds{10, 20, 360, 140}));

  // Must have no effect; the width of 360 after the drag bears that out.
  host.invoke("main", "plugin:window|internal_toggle_maximize");
  kRecorderPanel.point_at(100, 10);
  test::run({"xdotool", "mousedown", "1"});
  // Each poll moves the pointer one more pixel with the button held, until the panel has left its
  // start at 10 by more than 5.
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
  // Goes through the panel's page, because operate() relies on the settings page, which went with
  // its window. A null value tells that no such window is left.
  EXPECT_TRUE(eventually([&] { return host.invoke("main", "window", show)["value"].is_null(); }));
  EXPECT_FALSE(kSettingsWindow.visible());
}

// Starts the process without the fixture, whose host expects a shell that stays up.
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
