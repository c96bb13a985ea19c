#pragma once

#include <string>
#include <vector>

#include "support/backend.hpp"
#include "support/log_capture.hpp"
#include "support/manual_clock.hpp"
#include "support/sound_server.hpp"
#include "support/speech.hpp"

namespace talvora::test {

/// A backend that is ready to dictate: it has a microphone and is connected to a server that says
/// nothing unless told to. Time stands still, and inserted texts are only collected.
class DictationRig {
 public:
  DictationRig();
  ~DictationRig();

  /// Starts a dictation with its panel shown and lets its warm-up pass.
  void record();
  void stop() const { backend.value("stop_recording"); }

  /// Has the server run `steps` and waits until the backend has handled their messages.
  void server_sends(std::string_view steps) const;
  /// Has the server stop reading and fills every buffer on the way to it.
  void stall_link() const;

  /// "idle", "recording"…, or "error: " and the message.
  std::string session() const;
  void await_session(const std::string& expected) const;
  /// The states that the page has been told of, in the same form.
  std::vector<std::string> announced() const;
  bool microphone_open() const;
  /// The entries, newest first, each as "transcript|final text|seconds".
  std::vector<std::string> history() const;
  std::vector<std::string> inserted() const { return *inserted_->lock(); }

  SoundServer microphone;
  LocalServer server;
  SpeechSide speech{server};
  LogCapture log;
  ManualClock clock;
  Backend backend{server.url()};

 private:
  SharedMutex<std::vector<std::string>> inserted_;
};

}  // namespace talvora::test
