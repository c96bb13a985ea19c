#include "platform/audio_capture/input_stream.hpp"

#include <algorithm>

#include "platform/audio_capture/alsa.hpp"
#include "log/log.hpp"

namespace talvora::audio_capture {
namespace {

/// How long the drain at a stop waits for audio that may still be on its way.
constexpr int kDrainWaitMs = 10;
/// Enough for the delay of a wireless headset.
constexpr std::chrono::milliseconds kDrainLimit{250};
/// How many pieces one read can take: each read of a sound server's plugin ends in a wake-up of its
/// thread, so a reader that sleeps between reads takes all that came meanwhile at once.
constexpr std::size_t kPiecesPerRead = 8;

}  // namespace

InputStream::InputStream(Pcm pcm, const StreamConfig& config, std::size_t piece_frames,
                         std::size_t ring_frames)
    : pcm_(std::move(pcm)),
      channels_(config.channels),
      piece_frames_(piece_frames),
      buffer_frames_(piece_frames * kPiecesPerRead),
      longest_sleep_(ring_frames * 1000 / 2 / config.sample_rate) {
  log::debug("Capture ring of {} frames, sleeps of {} ms at most", ring_frames,
             longest_sleep_.count());
  if (config.sample_format == "F32") buffer_ = std::vector<float>();
  if (config.sample_format == "U16") buffer_ = std::vector<std::uint16_t>();
  std::visit([&](auto& samples) { samples.resize(buffer_frames_ * channels_); }, buffer_);
}

Result<> InputStream::play() {
  if (const int code = snd_pcm_start(pcm_.get()); code < 0) return alsa::failure(code);
  return {};
}

Result<> InputStream::read(const DataCallback& on_data, const Wakeup& wakeup,
                           std::chrono::milliseconds pace) {
  const int descriptor = wakeup.descriptor();
  pace = std::min(pace, longest_sleep_);
  // The wait comes first: the last read has taken what there was, and each look into a sound
  // server's plugin takes its locks. Without a descriptor to wake it, the reader looks at its stop
  // signal as often as a drain.
  const int waited = pace.count() > 0 && descriptor >= 0
                         ? sleep(descriptor, pace)
                         : wait(descriptor, descriptor < 0 ? kDrainWaitMs : -1);
  if (waited < 0) return recover(waited);
  // A full buffer may have left more behind.
  for (;;) {
    const std::size_t wanted = buffer_frames_ - filled_frames_;
    const auto frames = read_frames(wanted, on_data);
    if (!frames) return fail(frames.error());
    if (*frames < wanted) return {};
  }
}

void InputStream::drain(const DataCallback& on_data) {
  const auto deadline = std::chrono::steady_clock::now() + kDrainLimit;
  snd_pcm_sframes_t delay = 0;
  if (snd_pcm_delay(pcm_.get(), &delay) < 0) delay = 0;
  // A sound server only estimates the delay, and may put it below what has already arrived.
  snd_pcm_sframes_t missing = std::max(delay, snd_pcm_avail(pcm_.get()));
  while (missing > 0) {
    const auto frames = read_frames(missing, on_data);
    if (!frames) break;
    if (*frames == 0 &&
        (std::chrono::steady_clock::now() > deadline || wait(-1, kDrainWaitMs) < 0)) {
      break;
    }
    missing -= *frames;
  }
  if (filled_frames_ > 0) deliver(on_data);
}

Result<std::size_t> InputStream::read_frames(std::size_t limit, const DataCallback& on_data) {
  void* const free_space = std::visit(
      [&](auto& samples) -> void* { return &samples[filled_frames_ * channels_]; }, buffer_);
  const std::size_t wanted = std::min(limit, buffer_frames_ - filled_frames_);
  const snd_pcm_sframes_t frames = snd_pcm_readi(pcm_.get(), free_space, wanted);
  if (frames == -EAGAIN) return 0;
  if (frames < 0) {
    const auto recovered = recover(frames);
    if (!recovered) return fail(recovered.error());
    return 0;
  }
  filled_frames_ += frames;
  deliver_pieces(on_data);
  return frames;
}

int InputStream::sleep(int wakeup_fd, std::chrono::milliseconds pace) {
  pollfd wakeup{.fd = wakeup_fd, .events = POLLIN, .revents = 0};
  if (::poll(&wakeup, 1, static_cast<int>(pace.count())) < 0) return -errno;
  return 0;
}

int InputStream::wait(int wakeup_fd, int timeout_ms) {
  const int count = snd_pcm_poll_descriptors_count(pcm_.get());
  if (count < 0) return count;
  poll_fds_.resize(count + 1);
  const int filled = snd_pcm_poll_descriptors(pcm_.get(), poll_fds_.data(), count);
  if (filled < 0) return filled;
  poll_fds_[count] = {.fd = wakeup_fd, .events = POLLIN, .revents = 0};
  if (::poll(poll_fds_.data(), poll_fds_.size(), timeout_ms) < 0) return -errno;
  // A plugin may need to see what woke it, as in ALSA's own wait.
  unsigned short events = 0;
  const int translated =
      snd_pcm_poll_descriptors_revents(pcm_.get(), poll_fds_.data(), count, &events);
  if (translated < 0) return translated;
  if (!(events & (POLLERR | POLLNVAL))) return 0;
  switch (snd_pcm_state(pcm_.get())) {
    case SND_PCM_STATE_XRUN: return -EPIPE;
    case SND_PCM_STATE_SUSPENDED: return -ESTRPIPE;
    case SND_PCM_STATE_DISCONNECTED: return -ENODEV;
    default: return -EIO;
  }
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

void InputStream::deliver_pieces(const DataCallback& on_data) {
  std::visit(
      [&](auto& samples) {
        const std::size_t piece = piece_frames_ * channels_;
        const auto filled = samples.begin() + filled_frames_ * channels_;
        auto rest = samples.begin();
        for (; filled - rest >= static_cast<std::ptrdiff_t>(piece); rest += piece) {
          on_data(std::span(rest, piece));
        }
        filled_frames_ = (std::copy(rest, filled, samples.begin()) - samples.begin()) / channels_;
      },
      buffer_);
}

void InputStream::deliver(const DataCallback& on_data) {
  const std::size_t count = std::exchange(filled_frames_, 0) * channels_;
  std::visit([&](const auto& samples) { on_data(std::span(samples).first(count)); }, buffer_);
}

}  // namespace talvora::audio_capture
