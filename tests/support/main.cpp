#include <gmock/gmock.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  // A test must never reach the developer's own desktop, keyring or sound server; the rigs put
  // private ones in their place. The bus address is dead, not unset, or GIO would launch a bus.
  setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent", 1);
  setenv("PULSE_SERVER", "unix:/nonexistent", 1);
  setenv("ALSA_CONFIG_PATH", "/dev/null", 1);
  setenv("NO_AT_BRIDGE", "1", 1);
  setenv("no_proxy", "127.0.0.1,localhost", 1);
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE"}) unsetenv(name);
  std::signal(SIGPIPE, SIG_IGN);

  testing::InitGoogleMock(&argc, argv);
  const int status = RUN_ALL_TESTS();
  // The runtime's threads still run, so static objects must not be destroyed under them.
  std::fflush(nullptr);
  std::quick_exit(status);
}
