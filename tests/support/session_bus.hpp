#pragma once

#include <string>

#include "support/child.hpp"
#include "support/scoped_env.hpp"

namespace talvora::test {

/// A private D-Bus session on which no service starts by itself; DBUS_SESSION_BUS_ADDRESS names it
/// while it lives.
class SessionBus {
 public:
  SessionBus();

  bool has_owner(const std::string& name) const;

 private:
  TempDir dir_;
  Child daemon_;
  ScopedEnv address_;
};

/// An unlocked Secret Service on `bus`.
class Keyring {
 public:
  explicit Keyring(const SessionBus& bus);

  pid_t pid() const { return daemon_.pid(); }
  /// Locks it for good: nothing on the bus can show an unlock prompt.
  void lock() const;

 private:
  TempDir home_;
  Child daemon_;
};

}  // namespace talvora::test
