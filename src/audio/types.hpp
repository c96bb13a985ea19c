#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "runtime/bounded_queue.hpp"
#include "runtime/clock.hpp"

namespace talvora::audio {

enum class AudioEncoding { Pcm16Bit, Opus };

struct RecorderConfig {
  /// None is the default input device.
  std::optional<std::string> device_name;
  /// Of the audio that the recorder produces, whatever the device delivers.
  std::uint32_t sample_rate = 16'000;
  std::uint32_t chunk_duration_ms = 20;
  std::uint16_t channels = 1;
  AudioEncoding encoding = AudioEncoding::Opus;

  /// The samples in one frame.
  std::size_t frame_size() const { return sample_rate * chunk_duration_ms / 1000; }
};

using Bytes = std::vector<std::uint8_t>;

/// One Opus packet, or signed little-endian 16-bit samples.
struct AudioChunk {
  Bytes data;
  /// Counts from 0 in each recording.
  std::uint32_t sequence;
};

namespace health {

struct Started {
  bool stream_started;
};
struct Failed {
  std::string message;
};
/// The microphone has been released, be it after a stop.
struct Ended {};

}  // namespace health

using RecorderHealthEvent = std::variant<health::Started, health::Failed, health::Ended>;

/// When a recording's device first delivered samples: the epoch until it has.
using FirstSamples = std::shared_ptr<std::atomic<runtime::Instant>>;

using ChunkChannel = runtime::BoundedQueue<AudioChunk>;
using HealthChannel = runtime::BoundedQueue<RecorderHealthEvent>;

}  // namespace talvora::audio
