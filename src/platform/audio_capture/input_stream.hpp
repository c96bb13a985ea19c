#pragma once

#include <poll.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <variant>
#include <vector>

#include "platform/audio_capture/pcm.hpp"
#include "platform/audio_capture/stream_config.hpp"
#include "platform/audio_capture/wakeup.hpp"
#include "util/result.hpp"

namespace talvora::audio_capture {

/// Audio from one device, read by the thread that owns the stream. Destroying it releases the
/// device.
class InputStream {
 public:
  using DataCallback = std::function<void(Samples)>;

  Result<> play();

  /// Waits until `wakeup` is raised and reads what the device has, delivering each piece that
  /// this completes. With a `pace` it sleeps that long rather than waiting for the device's next
  /// period, but never longer than half of what the device's ring holds, which would overrun it.
  /// Overruns are recovered from; an error means that the device is lost.
  Result<> read(const DataCallback& on_data, const Wakeup& wakeup,
                std::chrono::milliseconds pace = {});

  /// Delivers everything captured up to now, also what is still on its way from the device. The
  /// last buffer may be short.
  void drain(const DataCallback& on_data);

 private:
  friend class Device;
  InputStream(Pcm pcm, const StreamConfig& config, std::size_t piece_frames,
              std::size_t ring_frames);

  /// Reads `limit` frames at most, without waiting, and answers how many there were.
  Result<std::size_t> read_frames(std::size_t limit, const DataCallback& on_data);
  /// Waits until the device has audio, `wakeup_fd` is readable or `timeout_ms` (-1: no limit) has
  /// passed. 0, or a negative error code as ALSA's own wait gives.
  int wait(int wakeup_fd, int timeout_ms);
  /// Waits until `wakeup_fd` is readable or `pace` has passed, whatever the device does.
  static int sleep(int wakeup_fd, std::chrono::milliseconds pace);
  Result<> recover(long code);
  /// Delivers each whole piece in the buffer and keeps the rest.
  void deliver_pieces(const DataCallback& on_data);
  /// Delivers all that the buffer holds.
  void deliver(const DataCallback& on_data);

  Pcm pcm_;
  std::size_t channels_;
  /// What one delivery holds, but for the last.
  std::size_t piece_frames_;
  std::size_t buffer_frames_;
  std::chrono::milliseconds longest_sleep_;
  std::variant<std::vector<std::int16_t>, std::vector<float>, std::vector<std::uint16_t>> buffer_;
  std::size_t filled_frames_ = 0;
  /// The device's descriptors and the wakeup's, kept so that no wait allocates.
  std::vector<pollfd> poll_fds_;
};

}  // namespace talvora::audio_capture
