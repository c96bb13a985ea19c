#pragma once

#include <chrono>
#include <string>

#include "support/child.hpp"
#include "support/scoped_env.hpp"

namespace talvora::test {

/// A private PulseAudio server with a microphone that hears what is played into its null sink.
/// While it lives, this process and the programs it starts see two ALSA devices, "default" and
/// "pulse", both that microphone, and web views see it too.
class SoundServer {
 public:
  /// `more_devices` is added to ALSA's configuration.
  explicit SoundServer(const std::string& more_devices = "");

  /// Speaks into the microphone, in real time, and returns when all is said.
  void say(const std::string& text) const;
  /// The same in a voice that the local server's recogniser understands.
  void say_clearly(const std::string& text) const;
  /// A steady tone into the microphone, as loud at its end as at its start, in real time.
  void hum(std::chrono::milliseconds duration) const;
  /// Whether anyone has a capture stream open.
  bool is_capturing() const;

  /// For signals: a server that is killed is a lost microphone, one that is stopped hangs.
  pid_t pid() const { return daemon_.pid(); }

 private:
  void play(const std::filesystem::path& file) const;

  TempDir home_;
  Child daemon_;
  ScopedEnv server_;
  ScopedEnv client_config_;
  ScopedEnv alsa_config_;
};

}  // namespace talvora::test
