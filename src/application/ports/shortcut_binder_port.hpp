#pragma once

#include <string_view>

#include "state/app_state.hpp"
#include "platform/shell/app_handle.hpp"
#include "runtime/task.hpp"
#include "util/result.hpp"

namespace talvora::ports {

/// Binds shortcut texts to push-to-talk in the desktop. The errors are texts for the user.
class ShortcutBinderPort {
 public:
  virtual ~ShortcutBinderPort() = default;

  /// Releases the binding of `previous` and then tries that of `next`; after a failure neither is
  /// in force. The caller holds `bound_shortcut`.
  virtual Task<Result<>> apply(const App& app, const AppState& state, std::string_view previous,
                               std::string_view next) = 0;
};

}  // namespace talvora::ports
