/*
 * Runs each recording on a detached thread and steers it through a shared `CaptureState`. A start
 * waits for the thread's first report and keeps the state only on success; a stop signals the
 * thread and waits for its end, both with a time limit.
 */
#include "audio/recorder.hpp"

#include <thread>

#include "audio/capture_thread.hpp"
#include "log/log.hpp"

namespace talvora::audio {
namespace {

/// A call into a sound server that hangs cannot be interrupted. After this long the thread is left
/// to end by itself.
constexpr std::chrono::seconds kThreadTimeout{2};

// The flag is cleared before either wake-up, so a woken thread sees it. The notification reaches a
// thread waiting after a device error, `wakeup` one that is reading.
void signal_stop(CaptureState& capture) {
  capture.running = false;
  capture.running.notify_all();
  capture.wakeup.raise();
}

}  // namespace

AudioRecorder& AudioRecorder::operator=(AudioRecorder&& other) noexcept {
  // Must come before `capture_` is overwritten, or the old thread could no longer be told to stop.
  stop_recording();
  config_ = std::move(other.config_);
  actual_device_name_ = std::move(other.actual_device_name_);
  used_fallback_device_ = other.used_fallback_device_;
  capture_ = std::move(other.capture_);
  return *this;
}

Result<ActiveRecordingChannels> AudioRecorder::start_recording() {
  if (is_recording()) return fail("Already recording");

  auto chunks = ChunkChannel::create(ChunkChannel::kUnbounded);
  auto health = HealthChannel::create(HealthChannel::kUnbounded);
  auto capture = std::make_shared<CaptureState>();
  auto report = capture->started.get_future();
  std::thread(run_capture, config_, capture, std::move(chunks.sender), std::move(health.sender))
      .detach();

  const bool reported = report.wait_for(kThreadTimeout) == std::future_status::ready;
  const Result<> started = reported ? report.get() : fail("等待音频录制器启动超时");
  const DeviceChoice device = *capture->device.lock();
  if (device.actual_name) actual_device_name_ = device.actual_name;
  used_fallback_device_ = device.used_fallback;
  if (!started) {
    // After a timeout the thread may still open its device; it then finds `running` cleared and
    // skips its read loop.
    signal_stop(*capture);
    return fail(started.error());
  }
  capture_ = std::move(capture);
  return ActiveRecordingChannels{std::move(chunks.receiver), std::move(health.receiver), true,
                                 capture_->first_samples};
}

void AudioRecorder::stop_recording() {
  // Taking the state out first makes a second call do nothing.
  const auto capture = std::exchange(capture_, nullptr);
  if (!capture) return;
  signal_stop(*capture);
  if (capture->ended.get_future().wait_for(kThreadTimeout) != std::future_status::ready) {
    capture->abandoned = true;
    log::warn("The input device does not close, leaving its thread behind");
  }
  log::info("Recording stopped");
}

}  // namespace talvora::audio
