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
  // Waiting for the device, and sleeping far longer than any test runs.
  for (const std::chrono::milliseconds pace : {0ms, 3'600'000ms}) {
    Device device = Device::default_input().value();
    const StreamConfig config = device.input_config(16'000).value();
    // Never started, so it has nothing to deliver.
    InputStream stream = std::move(device).build_input_stream(config, 20ms).value();
    const Wakeup stop;
    stop.raise();

    int buffers = 0;
    EXPECT_TRUE(stream.read([&](Samples) { ++buffers; }, stop, pace));
    EXPECT_EQ(buffers, 0);
  }
}

TEST(InputStream, APacedReadTakesAllThatCameMeanwhileInWholePieces) {
  const SoundServer sound;
  Device device = Device::default_input().value();
  const StreamConfig config = device.input_config(16'000).value();
  InputStream stream = std::move(device).build_input_stream(config, 20ms).value();
  ASSERT_TRUE(stream.play());

  std::vector<std::size_t> pieces;
  const Wakeup never;
  ASSERT_TRUE(stream.read(
      [&](Samples samples) {
        pieces.push_back(std::visit([](auto span) { return span.size(); }, samples));
      },
      never, 200ms));
  // Several periods' worth, none of it held back but a piece's remainder.
  EXPECT_GE(pieces.size(), 3u);
  EXPECT_THAT(pieces, testing::Each(320u));
}

TEST(InputStream, APacedReadSleepsNoLongerThanHalfOfTheRingThatTheDeviceGranted) {
  const SoundServer sound;
  // A device may grant far less than the reader would sleep; a reader that slept on would find
  // the ring overrun, its audio lost.
  for (const std::chrono::milliseconds ring : {kRingDuration, 50ms}) {
    Device device = Device::default_input().value();
    const StreamConfig config = device.input_config(16'000).value();
    InputStream stream = std::move(device).build_input_stream(config, 20ms, ring).value();
    ASSERT_TRUE(stream.play());
    const Wakeup never;
    EXPECT_TRUE(stream.read([](Samples) {}, never, 3'600'000ms));
  }
}

}  // namespace
}  // namespace talvora::audio_capture
