#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>

namespace talvora {

namespace connection_state {

struct Disconnected {};
struct Connecting {};
struct Connected {};
struct Reconnecting {
  std::uint32_t attempt;
};
struct Failed {
  std::string message;
};

}  // namespace connection_state

using ConnectionState = std::variant<connection_state::Disconnected, connection_state::Connecting,
                                     connection_state::Connected, connection_state::Reconnecting,
                                     connection_state::Failed>;

/// What the page is told about the link to the speech server. It decides nothing: the backend
/// counts as connected while it holds a client. Any state may follow any other.
class ConnectionStateMachine {
 public:
  void set_state(ConnectionState state) { state_ = std::move(state); }
  ConnectionState current() const { return state_; }

  /// Whether the state is one of `States`.
  template <class... States>
  bool is() const {
    return (std::holds_alternative<States>(state_) || ...);
  }

 private:
  ConnectionState state_;
};

}  // namespace talvora
