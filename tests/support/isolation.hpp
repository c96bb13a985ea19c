#pragma once

#include <csignal>
#include <cstdlib>

namespace talvora::test {

/// Keeps this process and its children away from the developer's own desktop, keyring and sound
/// server; the rigs put private ones in their place.
inline void isolate_from_desktop() {
  // Dead, not unset, or GIO would launch a bus.
  setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent", 1);
  setenv("PULSE_SERVER", "unix:/nonexistent", 1);
  setenv("ALSA_CONFIG_PATH", "/dev/null", 1);
  setenv("NO_AT_BRIDGE", "1", 1);
  setenv("no_proxy", "127.0.0.1,localhost", 1);
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE"}) unsetenv(name);
  std::signal(SIGPIPE, SIG_IGN);
}

}  // namespace talvora::test
