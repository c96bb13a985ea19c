/*
 * Drives the X11 shortcuts with xdotool key events and compares what the handlers heard. Handlers
 * append to one string behind a mutex: `v` for a press, `^` for a release. The fixture registers
 * F9 first as an end marker, and `play` ends its script with F9, waits for the marker's dot, then
 * takes and empties the string. A test therefore has to call `listen` before the `play` that
 * should hear the combination.
 */
#include "platform/global_shortcut/global_shortcut.hpp"

#include <gmock/gmock.h>

#include "runtime/mutex.hpp"
#include "support/wait.hpp"
#include "support/x_server.hpp"

namespace talvora::global_shortcut {
namespace {

Accelerator keys(std::string_view text) { return Accelerator::parse(text).value(); }

// Registers with a handler that does nothing, for checks that look at the result alone.
Result<> claim(GlobalShortcuts& shortcuts, std::string_view text) {
  return shortcuts.register_shortcut(keys(text), [](KeyState) {});
}

class X11Shortcuts : public testing::Test {
 protected:
  // F9 adds nothing on its press and a dot on its release, so the dot marks the end of a script's
  // events.
  X11Shortcuts() { listen("F9", "", "."); }

  void listen(std::string_view text, std::string down = "v", std::string up = "^") {
    const auto note = [=, this](KeyState state) {
      *heard.lock() += state == KeyState::Pressed ? down : up;
    };
    ASSERT_EQ(shortcuts->register_shortcut(keys(text), note), Result<>());
  }

  /// Runs an xdotool script and answers what it caused. A closing F9 tells when that is all.
  std::string play(const std::string& script) {
    test::run({"xdotool", "-"}, script + "\nkey F9\n");
    test::wait_until("F9 is heard", [&] { return heard.lock()->ends_with('.'); });
    std::string events = std::exchange(*heard.lock(), "");
    // Takes off the marker: `v^.` becomes `v^`.
    events.pop_back();
    return events;
  }

  // The order matters: the shortcuts are created after the display and destroyed before both the
  // string their handlers write to and the display.
  test::XServer display;
  runtime::Mutex<std::string> heard;
  std::unique_ptr<GlobalShortcuts> shortcuts = create_x11_shortcuts();
};

TEST_F(X11Shortcuts, AHoldIsOnePressAndOneRelease) {
  listen("Control+Space");
  // Whichever key goes up first, a hold ends in a single `^`. Caps Lock and Num Lock must not hide
  // the combination, while an extra Shift makes it a different one.
  const std::pair<const char*, const char*> cases[] = {
      {"keydown ctrl keydown space keyup space keyup ctrl", "v^"},
      {"keydown ctrl keydown space keyup ctrl keyup space", "v^"},
      {"keydown ctrl key space key space keyup ctrl", "v^v^"},
      {"keydown ctrl+space sleep 1 key a keyup ctrl+space", "v^"},
      {"key Caps_Lock key ctrl+space key Num_Lock key ctrl+space key Caps_Lock key ctrl+space",
       "v^v^v^"},
      {"key space key ctrl+shift+space key ctrl+a", ""},
  };
  for (const auto& [script, expected] : cases) EXPECT_EQ(play(script), expected) << script;
}

TEST_F(X11Shortcuts, ASymbolIsTypedAsTheCurrentLayoutHasIt) {
  listen("Control+Shift+<");
  listen("Control+?");
  // Two of the three combinations fire: Control with the plain slash key types `/`, not `?`.
  EXPECT_EQ(play("key ctrl+shift+comma key ctrl+slash key ctrl+shift+slash"), "v^v^");

  // On a German keyboard, Z is the key that was Y: number 29.
  listen("Control+Z");
  EXPECT_EQ(play("keydown ctrl key 29 keyup ctrl"), "");
  ASSERT_EQ(test::run({"setxkbmap", "de"}).exit_code, 0);
  // Repeated, because the new layout may take effect some time after setxkbmap has ended.
  EXPECT_TRUE(test::eventually([&] { return play("keydown ctrl key 29 keyup ctrl") == "v^"; }));
  EXPECT_EQ(claim(*shortcuts, "Control+Ж").error(), "the keyboard layout has no such key");
}

TEST_F(X11Shortcuts, ACombinationBelongsToOneProgramAtATime) {
  const auto other = create_x11_shortcuts();
  listen("Control+Space");
  EXPECT_EQ(claim(*other, "Control+Space").error(), "another program uses this combination");

  test::run({"xdotool", "keydown", "ctrl+space"});
  // The press has to be heard before the shortcut is removed, or there would be no open press to
  // release.
  ASSERT_TRUE(test::eventually([&] { return *heard.lock() == "v"; }));
  ASSERT_TRUE(shortcuts->unregister_shortcut(keys("Control+Space")));
  EXPECT_EQ(play("keyup ctrl+space key ctrl+space"), "v^") << "the open press is still released";
  EXPECT_TRUE(claim(*other, "Control+Space"));
}

TEST(X11ShortcutsWithoutADisplay, FailToRegister) {
  const auto shortcuts = create_x11_shortcuts();
  EXPECT_EQ(claim(*shortcuts, "Control+Space").error(), "cannot open the X display");
  EXPECT_FALSE(shortcuts->unregister_shortcut(keys("Control+Space")));
}

}  // namespace
}  // namespace talvora::global_shortcut
