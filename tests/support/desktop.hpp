#pragma once

#include <map>

#include "settings/app_settings.hpp"
#include "support/program.hpp"
#include "support/session_bus.hpp"
#include "support/sound_server.hpp"
#include "support/speech.hpp"
#include "support/web_driver.hpp"
#include "support/x_server.hpp"

namespace talvora::test {

/// The account that the local server of a desktop knows.
inline const std::string kEmail = "ann@example.com";
inline const std::string kPassword = "correct-horse-1";

/// A whole desktop session with a local server, set up for the real program to start in.
class DesktopSession {
 public:
  /// `server_options` go to the local server's command line.
  explicit DesktopSession(const Argv& server_options = {});

  void press_shortcut() const { run({"xdotool", "keydown", "ctrl+space"}); }
  void release_shortcut() const { run({"xdotool", "keyup", "ctrl+space"}); }

  XServer display;
  SessionBus bus;
  Keyring keyring{bus};
  SoundServer sound;
  LocalServer server;
  SpeechSide speech{server};
  Program program;
};

/// A desktop session in which the real program has just started. It is driven as a person would,
/// by keyboard, mouse and microphone.
class Desktop : public DesktopSession {
 public:
  /// `data_files` (name, content) are in the program's data directory when it starts, and the
  /// settings name the local server beside `settings`.
  explicit Desktop(const std::map<std::string, std::string>& data_files = {},
                   const settings::AppSettings& settings = {}, const Argv& server_options = {});

  /// Fills in the sign-in page and waits until the page has connected to the speech side.
  void sign_in() const;

  Child process;
};

/// A desktop session in which a WebDriver has started the real program and reads its pages.
class DrivenDesktop : public DesktopSession {
 public:
  DrivenDesktop();

  /// Signs in through the page and waits until the page has connected to the speech side.
  void sign_in() const;
  /// Clicks the sidebar's entry with that label, such as "设置".
  void open(const std::string& entry) const;
  /// Ends the program and starts it again on the same home, as a user who quits and comes back.
  void restart();

  WebDriver driver;
};

}  // namespace talvora::test
