#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <variant>
#include <vector>

#include "platform/audio_capture/pcm.hpp"
#include "platform/audio_capture/stream_config.hpp"
#include "util/result.hpp"

namespace talvora::audio_capture {

/// Audio from one device, read by the thread that owns the stream. Destroying it releases the
/// device.
class InputStream {
 public:
  using DataCallback = std::function<void(Samples)>;

  Result<> play();

  /// Waits a few milliseconds at most for audio, and delivers a buffer if that completes one.
  /// Overruns are recovered from; an error means that the device is lost.
  Result<> read(const DataCallback& on_data);

  /// Delivers everything captured up to now, also what is still on its way from the device. The
  /// last buffer may be short.
  void drain(const DataCallback& on_data);

 private:
  friend class Device;
  InputStream(Pcm pcm, const StreamConfig& config, std::size_t buffer_frames);

  /// Reads `limit` frames at most and answers how many there were.
  Result<std::size_t> read_frames(std::size_t limit, const DataCallback& on_data);
  Result<> recover(long code);
  void deliver(const DataCallback& on_data);

  Pcm pcm_;
  std::size_t channels_;
  std::size_t buffer_frames_;
  std::variant<std::vector<std::int16_t>, std::vector<float>, std::vector<std::uint16_t>> buffer_;
  std::size_t filled_frames_ = 0;
};

}  // namespace talvora::audio_capture
