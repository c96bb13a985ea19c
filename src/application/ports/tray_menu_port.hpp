#pragma once

#include "state/app_state.hpp"
#include "platform/shell/app_handle.hpp"

namespace talvora::ports {

class TrayMenuPort {
 public:
  virtual ~TrayMenuPort() = default;

  /// Brings the menu up to date with the sign-in state and the microphones. From any thread.
  virtual void refresh(const App& app, const AppState& state) = 0;
};

}  // namespace talvora::ports
