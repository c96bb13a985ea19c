#pragma once

#include "application/services/recording_service/dictation.hpp"
#include "application/services/recording_service/server_link.hpp"
#include "audio/pipeline.hpp"
#include "runtime/oneshot.hpp"

namespace talvora::recording_service {

/// A handle to the task that moves one recording's audio from its pipeline to the server.
struct Forwarding {
  /// Set when the task has ended: all audio is queued for sending, or never will be.
  runtime::Oneshot<> ended;
  /// Set it to have nothing more sent.
  SharedFlag cancelled = std::make_shared<std::atomic<bool>>(false);
};

/// What the log tells of a dictation's start, where speech is most easily lost.
struct StartTimes {
  runtime::Instant pressed;
  /// Null where there is no device.
  audio::FirstSamples first_samples;
};

/// The task holds back the first 100 ms, while the server gets ready, and fails the dictation
/// when the link is gone or a send fails on the way to it.
Forwarding spawn_forwarder(Dictation dictation, ServerLink link, audio::AudioPipeline pipeline,
                           StartTimes times);

}  // namespace talvora::recording_service
