#pragma once

#include <memory>
#include <optional>
#include <string>

#include "audio/types.hpp"
#include "util/result.hpp"

namespace talvora::audio {

struct CaptureState;

struct ActiveRecordingChannels {
  /// Unbounded; closes after the last chunk.
  ChunkChannel::Receiver audio_rx;
  /// Unbounded; closes when the recording's thread is gone.
  HealthChannel::Receiver health_rx;
  bool stream_started;
  FirstSamples first_samples;
};

/// Records from the microphone, each recording on a thread of its own. Starting and stopping
/// block, for 2 s at most, so tasks call them through `runtime::blocking`.
class AudioRecorder {
 public:
  /// Touches no device.
  explicit AudioRecorder(RecorderConfig config) : config_(std::move(config)) {}
  AudioRecorder(AudioRecorder&&) noexcept = default;
  /// Replacing or destroying a recorder stops its recording.
  AudioRecorder& operator=(AudioRecorder&& other) noexcept;
  ~AudioRecorder() { stop_recording(); }

  Result<ActiveRecordingChannels> start_recording();

  /// Returns once all audio captured so far is in the chunk channel, that channel is closed and
  /// the microphone is released. Does nothing without a recording.
  void stop_recording();

  /// True until `stop_recording`, also after the device has failed.
  bool is_recording() const { return capture_ != nullptr; }
  const RecorderConfig& config() const { return config_; }
  /// The device that was opened last.
  std::optional<std::string> get_actual_device_name() const { return actual_device_name_; }
  /// Whether the last start took the default device because the configured one is missing.
  bool used_fallback_device() const { return used_fallback_device_; }

 private:
  RecorderConfig config_;
  std::optional<std::string> actual_device_name_;
  bool used_fallback_device_ = false;
  std::shared_ptr<CaptureState> capture_;
};

}  // namespace talvora::audio
