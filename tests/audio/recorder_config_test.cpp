#include <gmock/gmock.h>

#include "audio/recorder.hpp"
#include "settings/app_settings.hpp"
#include "support/backend.hpp"
#include "support/log_capture.hpp"

namespace talvora::audio {
namespace {

TEST(RecorderConfig, FollowsTheStoredSettingsAtStartUp) {
  const test::LogCapture log;
  test::Backend backend;
  EXPECT_EQ(backend.state.audio_recorder->lock()->config().encoding, AudioEncoding::Opus);
  EXPECT_TRUE(log.contains("INFO [AudioEncoding] Using Opus encoding from settings"));

  const settings::AppSettings stored{.audio_encoding = "Opus", .input_device = "unplugged"};
  backend.data_dir.write("settings.json", json::compact(json::encode(stored)));
  backend.restart();
  const RecorderConfig config = backend.state.audio_recorder->lock()->config();
  EXPECT_EQ(config.encoding, AudioEncoding::Pcm16Bit);
  EXPECT_EQ(config.device_name, "unplugged");
  EXPECT_TRUE(
      log.contains("INFO [AudioEncoding] Using PCM 16-bit encoding from settings (setting: Opus)"));
}

}  // namespace
}  // namespace talvora::audio
