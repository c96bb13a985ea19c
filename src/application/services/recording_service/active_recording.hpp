#pragma once

#include "application/services/recording_service/forwarder.hpp"

namespace talvora::recording_service {

struct OpenedMicrophone {
  std::optional<std::string> name;
  bool is_fallback;
};

/// One dictation's use of the microphone and of the server's audio stream. It holds
/// `recording_lock` until `finish` or `abort`, so it can never close a later recording's microphone
/// nor send into its stream. One task at a time works with it.
class ActiveRecording {
 public:
  /// `began_at` is the press that began the dictation.
  ActiveRecording(AppState state, Dictation dictation, runtime::Instant began_at,
                  runtime::AsyncGuard<std::monostate> turn);

  /// The error is the recorder's.
  Task<Result<OpenedMicrophone>> open_microphone();
  /// Sends "start_recording" and from then on the audio. The error is a text for the user.
  Task<Result<>> start_streaming();

  /// Closes the microphone and sends what it has captured, then "stop_recording"; answers whether
  /// that went out, which it does not once the connection is gone.
  Task<bool> finish();
  /// Closes the microphone and sends nothing more.
  Task<> abort();

 private:
  /// The held client, once no connection attempt is under way if its link is down.
  Task<Shared<network::WebSocketClient>> live_client() const;
  Task<> close_microphone();
  Task<> set_active(bool active);

  AppState state_;
  Dictation dictation_;
  runtime::Instant began_at_;
  runtime::AsyncGuard<std::monostate> turn_;
  audio::RecorderConfig format_;
  std::optional<audio::AudioPipeline> pipeline_;
  audio::FirstSamples first_samples_;
  ServerLink link_;
  Forwarding forwarding_;
};

}  // namespace talvora::recording_service
