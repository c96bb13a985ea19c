#include "application/services/recording_service/forwarder.hpp"

#include <deque>

#include "network/websocket_client.hpp"
#include "log/log.hpp"
#include "runtime/runtime.hpp"

namespace talvora::recording_service {
namespace {

using namespace std::chrono_literals;
using audio::Bytes;

constexpr auto kWarmUp = 100ms;
constexpr std::size_t kMaxHeldChunks = 10;
constexpr std::uint64_t kMaxSendFailures = 3;
constexpr auto kOverflowWarningGap = 1s;
constexpr auto kStatisticsGap = 5s;

constexpr auto kDisconnected = "录音连接已断开";
constexpr auto kSendFailed = "发送录音数据失败，连接可能已中断";

/// Whether `gap` has passed since `last`, which then moves on to now. The first time is always due.
bool due(std::optional<runtime::Instant>& last, runtime::Duration gap) {
  const auto now = runtime::now();
  if (last && now - *last < gap) return false;
  last = now;
  return true;
}

std::int64_t milliseconds(runtime::Duration duration) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
}

class Forwarder {
 public:
  Forwarder(ServerLink link, audio::AudioPipeline pipeline, SharedFlag cancelled, StartTimes times)
      : link_(std::move(link)),
        pipeline_(std::move(pipeline)),
        cancelled_(std::move(cancelled)),
        times_(std::move(times)) {}

  /// Runs until the pipeline closes. An error is a text for the user.
  Task<Result<>> run() {
    for (;;) {
      auto chunk = co_await pipeline_.receiver.pop();
      if (!chunk) break;
      if (*cancelled_) {
        discard(1);
        co_return Result<>();
      }
      auto step = ready_ ? send_directly(std::move(*chunk)) : warm_up(std::move(*chunk));
      const Result<> result = co_await step;
      if (!result) co_return result;
    }
    // A recording may be over before the warm-up is.
    if (held_.empty()) co_return Result<>();
    co_return co_await flush();
  }

  void log_summary() {
    discard(held_.size());
    log_start();
    log::info(
        "Audio forwarding task ended: sent_chunks={}, send_failures={}, dropped_frames={}, "
        "warmup_ms={}",
        sent_chunks_, send_failures_, dropped_frames(), kWarmUp.count());
  }

 private:
  Task<Result<>> warm_up(Bytes chunk) {
    if (held_.size() == kMaxHeldChunks) {
      held_.pop_front();
      discard(1);
      if (due(last_overflow_warning_, kOverflowWarningGap)) {
        log::warn("Audio warmup buffer overflow, dropping oldest chunk");
      }
    }
    held_.push_back(std::move(chunk));
    if (runtime::now() - start_ < kWarmUp) co_return Result<>();
    co_return co_await flush();
  }

  /// After a failed send, the chunks behind it wait for the next attempt.
  Task<Result<>> flush() {
    const auto client = co_await link_.client();
    if (!client) {
      log::warn("WebSocket disconnected during audio buffering");
      co_return fail(kDisconnected);
    }
    while (!held_.empty()) {
      if (*cancelled_) co_return Result<>();
      const bool sent = co_await send(*client, std::move(held_.front()));
      held_.pop_front();
      // The link is gone: the rest would fail alike, while the microphone stayed open.
      if (!sent) {
        log::error("Failed to send buffered audio chunk");
        co_return fail(kSendFailed);
      }
    }
    ready_ = true;
    log::debug("Audio forwarding: server ready, flushed buffer");
    co_return Result<>();
  }

  Task<Result<>> send_directly(Bytes chunk) {
    const auto client = co_await link_.client();
    if (!client) {
      log::warn("WebSocket disconnected during audio forwarding");
      co_return fail(kDisconnected);
    }
    const bool sent = co_await send(*client, std::move(chunk));
    if (!sent) {
      log::error("Failed to send audio chunk");
      if (send_failures_ >= kMaxSendFailures) co_return fail(kSendFailed);
    }
    if (due(last_statistics_, kStatisticsGap) && dropped_frames() > 0) {
      log::warn("Audio pipeline dropped_frames={}", dropped_frames());
    }
    co_return Result<>();
  }

  Task<bool> send(network::WebSocketClient& client, Bytes chunk) {
    const bool sent = co_await client.send_audio_chunk(std::move(chunk));
    ++(sent ? sent_chunks_ : send_failures_);
    if (sent_chunks_ == 1) log_start();
    co_return sent;
  }

  /// Once per dictation, so that speech lost at its start can be told from speech never spoken.
  void log_start() {
    if (std::exchange(start_logged_, true)) return;
    const runtime::Instant first_samples =
        times_.first_samples ? times_.first_samples->load() : runtime::Instant();
    const std::string captured = first_samples == runtime::Instant()
                                     ? "no sample captured"
                                     : fmt::format("first sample captured {}ms",
                                                   milliseconds(first_samples - times_.pressed));
    const std::string sent =
        sent_chunks_ == 0
            ? "no frame sent"
            : fmt::format("first frame sent {}ms", milliseconds(runtime::now() - times_.pressed));
    log::info("Dictation start: {}, {} after the press", captured, sent);
  }

  void discard(std::size_t chunks) { discarded_ += chunks; }
  /// By the pipeline, and here: at the warm-up, or unsent at the end.
  std::size_t dropped_frames() const { return *pipeline_.total_dropped + discarded_; }

  ServerLink link_;
  audio::AudioPipeline pipeline_;
  SharedFlag cancelled_;
  StartTimes times_;
  std::deque<Bytes> held_;
  bool ready_ = false;
  bool start_logged_ = false;
  std::size_t discarded_ = 0;
  const runtime::Instant start_ = runtime::now();
  std::optional<runtime::Instant> last_overflow_warning_;
  std::optional<runtime::Instant> last_statistics_ = start_;
  std::uint64_t sent_chunks_ = 0;
  std::uint64_t send_failures_ = 0;
};

Task<> forward(Dictation dictation, std::unique_ptr<Forwarder> forwarder,
               runtime::Oneshot<> ended) {
  const Result<> result = co_await forwarder->run();
  if (!result) co_await dictation.fail(result.error());
  forwarder->log_summary();
  ended.set();
}

}  // namespace

Forwarding spawn_forwarder(Dictation dictation, ServerLink link, audio::AudioPipeline pipeline,
                           StartTimes times) {
  const Forwarding forwarding;
  auto forwarder = std::make_unique<Forwarder>(std::move(link), std::move(pipeline),
                                               forwarding.cancelled, std::move(times));
  runtime::spawn(forward(std::move(dictation), std::move(forwarder), forwarding.ended));
  return forwarding;
}

}  // namespace talvora::recording_service
