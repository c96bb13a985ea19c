/*
 * Carries chunks from the recorder's channel to a bounded queue in a spawned coroutine. When the
 * queue does not accept a chunk, that newest chunk is lost and counted, and the ones already
 * waiting stay. The counter is shared with the returned pipeline.
 */
#include "audio/pipeline.hpp"

#include "log/log.hpp"
#include "runtime/clock.hpp"
#include "runtime/runtime.hpp"

namespace talvora::audio {
namespace {

constexpr std::chrono::seconds kWarningInterval{1};

Task<> bridge(ChunkChannel::Receiver chunks, AudioPipeline::Queue::Sender queue,
              std::shared_ptr<std::atomic<std::size_t>> total_dropped) {
  // The first drop is told at once: at the start of a dictation it is speech the user just said.
  std::optional<runtime::Instant> last_warning;
  while (true) {
    std::optional<AudioChunk> chunk = co_await chunks.pop();
    // The channel has closed. Ending here destroys the queue's sender, which tells the receiver
    // that no more audio follows.
    if (!chunk) co_return;
    if (queue.try_push(std::move(chunk->data)) == runtime::PushResult::Queued) continue;

    const runtime::Instant now = runtime::now();
    const std::size_t dropped = ++*total_dropped;
    // At most one warning per interval; the running total covers the drops that went unlogged in
    // between.
    if (!last_warning || now - *last_warning >= kWarningInterval) {
      log::warn("Audio pipeline full, dropping frame. total_dropped={}", dropped);
      last_warning = now;
    }
  }
}

}  // namespace

AudioPipeline AudioPipeline::spawn_from_recorder(ChunkChannel::Receiver audio_rx,
                                                 std::size_t capacity) {
  auto queue = Queue::create(capacity);
  auto total_dropped = std::make_shared<std::atomic<std::size_t>>(0);
  runtime::spawn_here(bridge(std::move(audio_rx), std::move(queue.sender), total_dropped));
  return {std::move(queue.receiver), std::move(total_dropped)};
}

}  // namespace talvora::audio
