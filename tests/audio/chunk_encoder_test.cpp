/*
 * Feeds sample buffers to the chunk encoder and compares the chunks that come out of its channel.
 * PCM yields one chunk for each buffer, while Opus collects samples into frames of fixed length
 * and pads the last one on flush. Expected Opus output is mostly taken from a second encoding of
 * equivalent input, because exact packet bytes depend on the codec.
 */
#include "audio/chunk_encoder.hpp"

#include <gmock/gmock.h>

#include <cmath>

#include "support/audio.hpp"
#include "support/log_capture.hpp"

namespace talvora::audio {
namespace {

using namespace test;
using testing::ElementsAre;
using Buffer = std::vector<std::int16_t>;

// The step of 0.17 radians makes a tone of about 433 Hz at 16 kHz, and the amplitude of 8000 stays
// well below clipping.
Buffer tone(std::size_t count) {
  Buffer samples(count);
  for (std::size_t i = 0; i < count; ++i) samples[i] = 8000 * std::sin(i * 0.17);
  return samples;
}

/// The chunks of a recording in which the device delivers `buffers`.
std::vector<Bytes> encode(const RecorderConfig& config, const std::vector<Buffer>& buffers,
                          double ratio = 1) {
  auto channel = ChunkChannel::create(ChunkChannel::kUnbounded);
  {
    // The encoder owns the sender. Leaving this block destroys it and closes the channel, which
    // lets receive_all come to an end.
    auto encoder = ChunkEncoder::create(config, std::move(channel.sender)).value();
    for (const Buffer& buffer : buffers) encoder.process_audio_samples(buffer, ratio);
    encoder.flush();
  }
  return data_of(receive_all(channel.receiver));
}

TEST(ChunkEncoder, SendsEachBufferAsLittleEndianPcm) {
  const RecorderConfig pcm{.encoding = AudioEncoding::Pcm16Bit};
  // Low byte first: 0x1234 becomes 34 12, and -2, which is 0xfffe, becomes fe ff. An empty buffer
  // still yields an empty chunk.
  EXPECT_THAT(encode(pcm, {{0x1234, -2}, {}, {1}}),
              ElementsAre(Bytes{0x34, 0x12, 0xfe, 0xff}, Bytes{}, Bytes{1, 0}));
  // A ratio of 3 keeps every third sample, here the first and the fourth. At 1.009 the samples
  // pass through unchanged, where resampling would have left two of three.
  EXPECT_THAT(decode_pcm(encode(pcm, {{1, 2, 3, 4, 5, 6}}, 3)), ElementsAre(1, 4));
  EXPECT_THAT(decode_pcm(encode(pcm, {{1, 2, 3}}, 1.009)), ElementsAre(1, 2, 3));
}

TEST(ChunkEncoder, OpusFramesDoNotDependOnHowTheSamplesArrive) {
  const Buffer second = tone(16'000);
  std::vector<Buffer> pieces;
  // Pieces of 100 do not divide a frame of 320, so frames have to be put together across buffers.
  for (auto at = second.begin(); at != second.end(); at += 100) pieces.emplace_back(at, at + 100);

  const auto packets = encode({}, pieces);
  EXPECT_EQ(packets, encode({}, {second}));
  // One second of 16,000 samples makes 50 frames of 320. As it is exactly one second, the total of
  // bits below is also the bit rate.
  EXPECT_EQ(packets.size(), 50);
  EXPECT_NEAR(loudness(decode_opus(packets)), loudness(second), 0.1 * loudness(second));
  std::size_t bits = 0;
  for (const Bytes& packet : packets) bits += 8 * packet.size();
  EXPECT_NEAR(bits, 24'000, 4'000);
}

TEST(ChunkEncoder, FlushFillsTheLastOpusFrameWithSilence) {
  const LogCapture log;
  Buffer samples = tone(320 + 150);
  const auto packets = encode({}, {samples});
  EXPECT_TRUE(log.contains("[AudioEncoding] Flushing 150 remaining samples (padding to 320)"));
  EXPECT_EQ(packets.size(), 2);
  // Resizing appends 170 zeros to the 470 samples, which is the padding that flush must have
  // added.
  samples.resize(640);
  EXPECT_EQ(packets, encode({}, {samples}));
}

TEST(ChunkEncoder, DropsFramesThatOpusRefuses) {
  const LogCapture log;
  // 7 ms is not a frame length that Opus supports. The frames are logged and dropped, and the
  // encoder carries on without sending empty packets.
  EXPECT_THAT(encode({.chunk_duration_ms = 7}, {tone(500)}), ElementsAre());
  EXPECT_TRUE(log.contains("ERROR [AudioEncoding] Opus encoding error: invalid argument"));
}

}  // namespace
}  // namespace talvora::audio
