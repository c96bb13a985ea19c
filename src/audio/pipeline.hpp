#pragma once

#include <atomic>
#include <cstddef>
#include <memory>

#include "audio/types.hpp"

namespace talvora::audio {

/// Bounds the audio that waits for the network, so that a slow link never holds up the capture.
struct AudioPipeline {
  using Queue = runtime::BoundedQueue<Bytes>;

  /// Moves each chunk into a queue of `capacity`; one that finds it full is dropped and counted.
  static AudioPipeline spawn_from_recorder(ChunkChannel::Receiver audio_rx, std::size_t capacity);

  /// Closes after the recording's last chunk.
  Queue::Receiver receiver;
  std::shared_ptr<std::atomic<std::size_t>> total_dropped;
};

}  // namespace talvora::audio
