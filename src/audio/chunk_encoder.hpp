#pragma once

#include <memory>
#include <span>

#include "audio/types.hpp"
#include "util/result.hpp"

struct OpusEncoder;

namespace talvora::audio {

/// Turns the mono samples of one recording into numbered chunks.
class ChunkEncoder {
 public:
  /// The chunks go to `chunks`, which the encoder holds open for as long as it lives.
  static Result<ChunkEncoder> create(const RecorderConfig& config, ChunkChannel::Sender chunks);

  /// Makes a chunk of PCM at once, of Opus as soon as a frame is complete; they wait for
  /// `hand_over`. `ratio` is the rate of `samples` over the configured rate.
  void process_audio_samples(std::span<const std::int16_t> samples, double ratio);

  /// Sends the chunks made since the last time all at once, so that their receiver wakes once.
  void hand_over();

  /// Makes a chunk of what is left of an Opus frame, filled up with silence, and hands all over.
  void flush();

 private:
  struct OpusDeleter {
    void operator()(OpusEncoder* encoder) const;
  };

  ChunkEncoder(std::size_t frame_size, ChunkChannel::Sender chunks)
      : frame_size_(frame_size), chunks_(std::move(chunks)) {}

  void send_pcm(std::span<const std::int16_t> samples);
  void send_opus(std::span<const std::int16_t> samples);
  Result<Bytes> encode(std::span<const std::int16_t> frame);
  void send(Bytes data);

  std::size_t frame_size_;
  ChunkChannel::Sender chunks_;
  /// Null for PCM.
  std::unique_ptr<OpusEncoder, OpusDeleter> opus_;
  std::vector<std::int16_t> pending_;
  std::vector<AudioChunk> ready_;
  /// Kept from one capture period to the next, so that none allocates.
  std::vector<std::int16_t> resampled_;
  std::uint32_t sequence_ = 0;
};

}  // namespace talvora::audio
