#pragma once

#include <map>

#include "support/program.hpp"
#include "support/session_bus.hpp"
#include "support/sound_server.hpp"
#include "support/speech.hpp"
#include "support/x_server.hpp"

namespace talvora::test {

/// A whole desktop session in which the real program has just started against a local server.
/// It is driven as a person would, by keyboard, mouse and microphone.
class Desktop {
 public:
  /// `data_files` (name, content) are in the program's data directory when it starts.
  explicit Desktop(const std::map<std::string, std::string>& data_files = {});

  /// Fills in the sign-in page and waits until the page has connected to the speech side.
  void sign_in() const;

  void press_shortcut() const { run({"xdotool", "keydown", "ctrl+space"}); }
  void release_shortcut() const { run({"xdotool", "keyup", "ctrl+space"}); }

  XServer display;
  SessionBus bus;
  Keyring keyring{bus};
  SoundServer sound;
  LocalServer server;
  SpeechSide speech{server};
  Program program;
  Child process;
};

}  // namespace talvora::test
