#include "bootstrap/tray.hpp"

#include <gmock/gmock.h>

#include "audio/recorder.hpp"
#include "support/backend.hpp"
#include "support/sound_server.hpp"

namespace talvora::tray {
namespace {

using testing::HasSubstr;

class TrayMenu : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(setup_tray(backend.app, backend.state)); }

  test::SoundServer sound;
  test::Backend backend;
  test::FakeTray& tray = backend.shell->tray_icons();
};

TEST_F(TrayMenu, SignInLeadsToItsPageOnlyWhileThereIsAWindow) {
  tray.click("settings");
  EXPECT_TRUE(backend.shell->settings_window->visible && backend.shell->settings_window->focused);
  tray.click("login");
  backend.shell->settings_window.reset();
  tray.click("login");
  EXPECT_THAT(backend.shell->events(), testing::ElementsAre(R"(navigate "login")"));
}

TEST_F(TrayMenu, TheMarkIsOnTheMicrophoneThatTheRecorderUses) {
  const auto device = [&] { return backend.state.audio_recorder->lock()->config().device_name; };
  tray.click("mic:pulse");
  EXPECT_EQ(device(), "pulse");
  EXPECT_THAT(tray.menu(), HasSubstr("([ ] 默认麦克风 | [x] pulse)"));

  const auto recording = backend.state.audio_recorder->lock()->start_recording();
  ASSERT_TRUE(recording);
  tray.click("mic-default");
  EXPECT_EQ(device(), "pulse");

  backend.state.audio_recorder->lock()->stop_recording();
  tray.click("mic-default");
  EXPECT_EQ(device(), std::nullopt);
  EXPECT_THAT(tray.menu(), HasSubstr("([x] 默认麦克风 | [ ] pulse)"));
}

}  // namespace
}  // namespace talvora::tray
