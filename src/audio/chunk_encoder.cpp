/*
 * Turns mono samples into numbered chunks, as raw PCM or as Opus packets. Samples are first
 * brought to the configured rate; PCM then becomes one chunk per call, while Opus input collects
 * in `pending_` until a frame is full. Finished chunks wait in `ready_` and reach the channel only
 * through `hand_over`, so a caller that stops calling it delivers nothing. `flush` belongs at the
 * end of a recording, since it pads the unfinished frame with silence.
 */
#include "audio/chunk_encoder.hpp"

#include <opus.h>

#include <array>

#include "audio/conversion.hpp"
#include "log/log.hpp"

namespace talvora::audio {
namespace {

// With 20 ms frames this averages about 60 bytes a packet (24000 × 0.02 / 8), against 640 bytes of
// PCM at 16 kHz.
constexpr opus_int32 kBitrate = 24'000;
/// Half the work of libopus's default (9) for each frame, and the local recogniser got as many of
/// flite's words right from it as from 9.
constexpr opus_int32 kComplexity = 5;
constexpr std::size_t kMaxPacketBytes = 4000;

}  // namespace

// The header only forward-declares `OpusEncoder`, so the call into libopus lives here.
// `unique_ptr` does not call it for the null pointer of a PCM encoder.
void ChunkEncoder::OpusDeleter::operator()(OpusEncoder* encoder) const {
  opus_encoder_destroy(encoder);
}

Result<ChunkEncoder> ChunkEncoder::create(const RecorderConfig& config,
                                          ChunkChannel::Sender chunks) {
  ChunkEncoder encoder(config.frame_size(), std::move(chunks));
  if (config.encoding == AudioEncoding::Pcm16Bit) {
    log::debug("[AudioEncoding] Using PCM 16-bit encoding (no compression)");
    return encoder;
  }

  log::debug("[AudioEncoding] Creating Opus encoder: {}Hz, Mono, VoIP mode", config.sample_rate);
  int code = OPUS_OK;
  // A null result leaves `opus_` empty, which elsewhere means PCM, so it has to end in an error
  // here.
  encoder.opus_.reset(opus_encoder_create(config.sample_rate, 1, OPUS_APPLICATION_VOIP, &code));
  if (!encoder.opus_) return fail("Opus 编码器初始化失败: {}", opus_strerror(code));
  code = opus_encoder_ctl(encoder.opus_.get(), OPUS_SET_BITRATE(kBitrate));
  if (code == OPUS_OK) {
    log::debug("[AudioEncoding] Opus encoder created successfully, bitrate set to 24kbps");
  } else {
    // Not fatal: the encoder still works with the bitrate it had.
    log::warn("[AudioEncoding] Failed to set Opus bitrate: {}", opus_strerror(code));
  }
  code = opus_encoder_ctl(encoder.opus_.get(), OPUS_SET_COMPLEXITY(kComplexity));
  if (code != OPUS_OK) {
    log::warn("[AudioEncoding] Failed to set Opus complexity: {}", opus_strerror(code));
  }
  return encoder;
}

void ChunkEncoder::process_audio_samples(std::span<const std::int16_t> samples, double ratio) {
  if (needs_resampling(ratio)) {
    resample(samples, ratio, resampled_);
    // The span now views `resampled_`, which must stay untouched until the samples are sent below.
    samples = resampled_;
  }
  opus_ ? send_opus(samples) : send_pcm(samples);
}

void ChunkEncoder::hand_over() {
  chunks_.try_push_all(ready_);
  // Emptied whatever the push reports, so no chunk is offered twice.
  ready_.clear();
}

void ChunkEncoder::flush() {
  // Always taken for PCM, which never fills `pending_`; it also keeps `encode` from running
  // without an Opus encoder.
  if (pending_.empty()) return hand_over();
  log::debug("[AudioEncoding] Flushing {} remaining samples (padding to {})", pending_.size(),
             frame_size_);
  // Opus takes only whole frames. The added samples are zero: 100 left over from a frame of 320
  // get 220 zeros.
  pending_.resize(frame_size_);
  if (auto packet = encode(pending_)) {
    log::debug("[AudioEncoding] Final Opus chunk #{}: {} samples -> {} bytes (flushed)", sequence_,
               pending_.size(), packet->size());
    send(std::move(*packet));
  }
  pending_.clear();
  hand_over();
}

void ChunkEncoder::send_pcm(std::span<const std::int16_t> samples) {
  Bytes bytes;
  bytes.reserve(samples.size_bytes());
  // The unsigned copy keeps the bit pattern, so -2 becomes 0xFFFE and is stored as FE, FF.
  for (const std::uint16_t sample : samples) {
    bytes.push_back(sample & 0xff);
    bytes.push_back(sample >> 8);
  }
  send(std::move(bytes));
}

void ChunkEncoder::send_opus(std::span<const std::int16_t> samples) {
  pending_.insert(pending_.end(), samples.begin(), samples.end());
  // A view into `pending_`, which therefore must not change before the loop is over. With 580
  // samples and frames of 320, one frame is encoded and 260 samples stay for the next call.
  std::span<const std::int16_t> rest = pending_;
  for (; rest.size() >= frame_size_; rest = rest.subspan(frame_size_)) {
    auto packet = encode(rest.first(frame_size_));
    if (!packet) {
      log::error("[AudioEncoding] Opus encoding error: {}", packet.error());
      // The failed frame is skipped and uses up no sequence number, because only `send` counts.
      continue;
    }
    send(std::move(*packet));
  }
  pending_.erase(pending_.begin(), pending_.end() - rest.size());
}

Result<Bytes> ChunkEncoder::encode(std::span<const std::int16_t> frame) {
  std::array<std::uint8_t, kMaxPacketBytes> packet;
  const int size =
      opus_encode(opus_.get(), frame.data(), frame.size(), packet.data(), packet.size());
  // A negative size is a libopus error code; otherwise it is the number of bytes written.
  if (size < 0) return fail(opus_strerror(size));
  return Bytes(packet.begin(), packet.begin() + size);
}

void ChunkEncoder::send(Bytes data) { ready_.push_back({std::move(data), sequence_++}); }

}  // namespace talvora::audio
