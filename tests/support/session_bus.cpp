/*
 * Runs a private D-Bus daemon and a keyring daemon as child processes and queries them with
 * dbus-send, which finds the bus through the environment variable that `SessionBus` sets. The bus
 * must therefore exist before the keyring starts and stay up while it is used.
 */
#include "support/session_bus.hpp"

#include "support/wait.hpp"

namespace talvora::test {
namespace {

Argv bus_command(const TempDir& dir) {
  dir.write("bus.conf", fmt::format(R"(<busconfig>
  <type>session</type>
  <listen>unix:path={}</listen>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>)",
                                    (dir / "bus").string()));
  return {"dbus-daemon", "--nofork", "--print-address", "--config-file", dir / "bus.conf"};
}

}  // namespace

// Member order matters: the directory for the configuration comes first, then the daemon, whose
// first line is the address to publish.
SessionBus::SessionBus()
    : daemon_(bus_command(dir_)), address_("DBUS_SESSION_BUS_ADDRESS", daemon_.first_line()) {}

bool SessionBus::has_owner(const std::string& name) const {
  return run({"dbus-send", "--print-reply", "--dest=org.freedesktop.DBus", "/",
              "org.freedesktop.DBus.NameHasOwner", "string:" + name})
      .output.contains("boolean true");
}

Keyring::Keyring(const SessionBus& bus)
    : daemon_({"gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"},
              private_home_env(home_.path())) {
  // With --unlock the daemon reads the password from standard input, up to its end.
  daemon_.finish_input("password");
  wait_until("the Secret Service runs", [&] { return bus.has_owner("org.freedesktop.secrets"); });
}

void Keyring::lock() const {
  run({"dbus-send", "--print-reply", "--dest=org.freedesktop.secrets", "/org/freedesktop/secrets",
       "org.freedesktop.Secret.Service.Lock",
       "array:objpath:/org/freedesktop/secrets/collection/login"});
}

}  // namespace talvora::test
