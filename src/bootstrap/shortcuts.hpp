#pragma once

#include <string_view>

#include "state/app_state.hpp"
#include "platform/shell/app_handle.hpp"
#include "runtime/task.hpp"
#include "util/result.hpp"

/// Binds the shortcut setting to push-to-talk. The errors are texts for the user.
namespace talvora::shortcuts {

/// Releases the binding of `previous` and then tries that of `next`; after a failure neither is in
/// force. The caller holds `bound_shortcut`.
Task<Result<>> apply_shortcut_binding(const App& app, const AppState& state,
                                      std::string_view previous, std::string_view next);

/// Binds the stored shortcut, or the default one when the stored text is empty.
Task<Result<>> apply_shortcut_binding_on_startup(const App& app, const AppState& state);

}  // namespace talvora::shortcuts
