#pragma once

#include <memory>
#include <utility>

#include "platform/shell/app_handle.hpp"

namespace talvora {

/// `handler` with `app` and `bound` put before its own arguments, for the shell to keep. The shell
/// owns the handler, so the handler holds it weakly: a strong hold would keep both alive for ever.
/// Once the shell is gone, a call does nothing.
template <class Handler, class... Bound>
auto bind_front_weakly(const App& app, Handler handler, Bound... bound) {
  return [weak = std::weak_ptr(app), handler, bound...](auto&&... arguments) {
    if (const App held = weak.lock()) {
      handler(held, bound..., std::forward<decltype(arguments)>(arguments)...);
    }
  };
}

}  // namespace talvora
