#include "commands/permissions.hpp"

#include "log/log.hpp"

// This desktop asks for no permissions, so the page's permission guide finds all of them granted.
namespace talvora::commands::permissions {
namespace {

Task<Json> check_permissions() {
  const Json granted{{"accessibility", true}, {"input_monitoring", true}, {"microphone", true}};
  co_return granted;
}

Task<> open_accessibility_settings() {
  log::warn("Accessibility settings not available on this platform");
  co_return;
}

Task<> open_microphone_settings() {
  log::warn("Microphone settings not available on this platform");
  co_return;
}

Task<> open_input_monitoring_settings() {
  log::warn("Input monitoring settings not available on this platform");
  co_return;
}

void restart_app() { log::warn("Restart not implemented for this platform"); }

}  // namespace

CommandTable table() {
  return {
      command("check_permissions", check_permissions),
      command("open_accessibility_settings", open_accessibility_settings),
      command("open_microphone_settings", open_microphone_settings),
      command("open_input_monitoring_settings", open_input_monitoring_settings),
      command("restart_app", restart_app),
  };
}

}  // namespace talvora::commands::permissions
