#include "platform/audio_capture/input_stream.hpp"

#include <algorithm>

#include "platform/audio_capture/alsa.hpp"
#include "platform/log/log.hpp"

namespace talvora::audio_capture {
namespace {

constexpr int kWaitMs = 10;
/// Enough for the delay of a wireless headset.
constexpr std::chrono::milliseconds kDrainLimit{250};

}  // namespace

InputStream::InputStream(Pcm pcm, const StreamConfig& config, std::size_t buffer_frames)
    : pcm_(std::move(pcm)), channels_(config.channels), buffer_frames_(buffer_frames) {
  if (config.sample_format == "F32") buffer_ = std::vector<float>();
  if (config.sample_format == "U16") buffer_ = std::vector<std::uint16_t>();
  std::visit([&](auto& samples) { samples.resize(buffer_frames_ * channels_); }, buffer_);
}

Result<> InputStream::play() {
  if (const int code = snd_pcm_start(pcm_.get()); code < 0) return alsa::failure(code);
  return {};
}

Result<> InputStream::read(const DataCallback& on_data) {
  const auto frames = read_frames(buffer_frames_, on_data);
  if (!frames) return fail(frames.error());
  return {};
}

void InputStream::drain(const DataCallback& on_data) {
  const auto deadline = std::chrono::steady_clock::now() + kDrainLimit;
  snd_pcm_sframes_t delay = 0;
  if (snd_pcm_delay(pcm_.get(), &delay) < 0) delay = 0;
  // A sound server only estimates the delay, and may put it below what has already arrived.
  snd_pcm_sframes_t missing = std::max(delay, snd_pcm_avail(pcm_.get()));
  while (missing > 0) {
    const auto frames = read_frames(missing, on_data);
    if (!frames || (*frames == 0 && std::chrono::steady_clock::now() > deadline)) break;
    missing -= *frames;
  }
  if (filled_frames_ > 0) deliver(on_data);
}

Result<std::size_t> InputStream::read_frames(std::size_t limit, const DataCallback& on_data) {
  void* const free_space = std::visit(
      [&](auto& samples) -> void* { return &samples[filled_frames_ * channels_]; }, buffer_);
  const std::size_t wanted = std::min(limit, buffer_frames_ - filled_frames_);
  snd_pcm_sframes_t frames = snd_pcm_readi(pcm_.get(), free_space, wanted);
  if (frames == 0 || frames == -EAGAIN) frames = std::min(snd_pcm_wait(pcm_.get(), kWaitMs), 0);
  if (frames < 0) {
    const auto recovered = recover(frames);
    if (!recovered) return fail(recovered.error());
    return 0;
  }
  filled_frames_ += frames;
  if (filled_frames_ == buffer_frames_) deliver(on_data);
  return frames;
}

Result<> InputStream::recover(long code) {
  if (code == -EINTR) return {};
  // An overrun, or a system that was suspended.
  if (code != -EPIPE && code != -ESTRPIPE) return alsa::failure(code);
  log::warn("Audio capture was interrupted, restarting it: {}", alsa::failure(code).error());
  if (const int prepared = snd_pcm_prepare(pcm_.get()); prepared < 0) {
    return alsa::failure(prepared);
  }
  return play();
}

void InputStream::deliver(const DataCallback& on_data) {
  const std::size_t count = std::exchange(filled_frames_, 0) * channels_;
  std::visit([&](const auto& samples) { on_data(std::span(samples).first(count)); }, buffer_);
}

}  // namespace talvora::audio_capture
