#include <gmock/gmock.h>

#include "platform/audio_capture/device.hpp"
#include "support/audio.hpp"
#include "support/sound_server.hpp"
#include "support/wait.hpp"

namespace talvora::audio_capture {
namespace {

using namespace test;

TEST(InputStream, DrainDeliversWhatWasCapturedButNotRead) {
  const SoundServer sound;
  Device device = Device::default_input().value();
  const StreamConfig config = device.input_config(16'000).value();
  InputStream stream = std::move(device).build_input_stream(config, 20ms).value();
  ASSERT_TRUE(stream.play());
  sound.say("Yes");

  std::vector<std::int16_t> heard;
  stream.drain([&](Samples samples) {
    const auto buffer = std::get<std::span<const std::int16_t>>(samples);
    heard.insert(heard.end(), buffer.begin(), buffer.end());
  });
  EXPECT_GT(loudness(heard), 200);
}

TEST(InputStream, ARaisedWakeupEndsTheWaitForAudioThatDoesNotCome) {
  const SoundServer sound;
  Device device = Device::default_input().value();
  const StreamConfig config = device.input_config(16'000).value();
  // Never started, so it has nothing to deliver.
  InputStream stream = std::move(device).build_input_stream(config, 20ms).value();
  const Wakeup stop;
  stop.raise();

  int buffers = 0;
  EXPECT_TRUE(stream.read([&](Samples) { ++buffers; }, stop));
  EXPECT_EQ(buffers, 0);
}

}  // namespace
}  // namespace talvora::audio_capture
