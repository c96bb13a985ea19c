#pragma once

#include <atomic>
#include <future>
#include <memory>

#include "audio/types.hpp"
#include "platform/audio_capture/wakeup.hpp"
#include "runtime/mutex.hpp"
#include "util/result.hpp"

namespace talvora::audio {

struct DeviceChoice {
  std::optional<std::string> actual_name;
  bool used_fallback = false;
};

/// What the recorder shares with the thread of one recording. Each recording has its own, so a
/// thread that was left behind cannot touch a newer one.
struct CaptureState {
  /// Cleared, and notified, to stop the thread; `wakeup` is raised with it.
  std::atomic<bool> running = true;
  const audio_capture::Wakeup wakeup;
  /// The recorder has given up waiting, so a late end is nobody's concern.
  std::atomic<bool> abandoned = false;
  runtime::Mutex<DeviceChoice> device;
  const FirstSamples first_samples = std::make_shared<std::atomic<runtime::Instant>>();
  std::promise<Result<>> started;
  /// The last chunk has been sent and the microphone released.
  std::promise<void> ended;
};

/// The body of a recording's thread: opens the device, then reads and encodes until it is stopped.
void run_capture(RecorderConfig config, std::shared_ptr<CaptureState> state,
                 ChunkChannel::Sender chunks, HealthChannel::Sender health);

}  // namespace talvora::audio
