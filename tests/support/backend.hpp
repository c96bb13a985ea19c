#pragma once

#include <future>
#include <string>

#include "state/app_state.hpp"
#include "platform/shell/invoke.hpp"
#include "settings/app_settings.hpp"
#include "support/fake_shell.hpp"
#include "support/temp_dir.hpp"

namespace talvora::test {

/// Sends a command to `handler`; an unknown one is rejected with "not found".
std::future<shell::Reply> send(const shell::InvokeHandler& handler, std::string command,
                               Json args = Json::object());

/// The compact JSON of a result, or "error: " and the text of a rejection.
std::string describe(const shell::Reply& reply);

/// A "settings.json" with `settings` (the defaults unless given) and that server.
std::string settings_file_for(const std::string& server_url, settings::AppSettings settings = {});

/// The whole backend on a fresh data directory, behind a fake shell.
class Backend {
 public:
  /// With a `server_url`, the settings name that server from the start.
  explicit Backend(const std::string& server_url = "");

  /// Builds the state anew from the data directory, as the next start of the program would.
  void restart();

  /// Starts a command through the dispatcher, as the page does.
  std::future<shell::Reply> start(std::string command, Json args = Json::object()) const;
  /// Runs a command and answers as `describe` does.
  std::string call(std::string command, Json args = Json::object()) const;
  /// Runs a command that must succeed and answers its result.
  Json value(std::string command, Json args = Json::object()) const;

  TempDir data_dir;
  const std::shared_ptr<FakeShell> shell = std::make_shared<FakeShell>();
  const App app = shell;
  AppState state;
};

}  // namespace talvora::test
