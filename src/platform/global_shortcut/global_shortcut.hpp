#pragma once

#include <functional>
#include <memory>

#include "platform/global_shortcut/accelerator.hpp"
#include "util/result.hpp"

namespace talvora::global_shortcut {

enum class KeyState { Pressed, Released };

/// Called on the facility's own thread, in the order of the key events. It must not wait.
using Handler = std::function<void(KeyState)>;

/// Key combinations that reach this program whichever window has the focus. Usable from any
/// thread, and independent of the main loop.
class GlobalShortcuts {
 public:
  virtual ~GlobalShortcuts() = default;

  /// Holding the combination is one press. Its release follows when the key goes up, whatever has
  /// become of the modifiers or of the registration by then.
  virtual Result<> register_shortcut(const Accelerator& accelerator, Handler handler) = 0;
  virtual Result<> unregister_shortcut(const Accelerator& accelerator) = 0;
};

/// Shortcuts of the X display, which is opened by the first registration.
std::unique_ptr<GlobalShortcuts> create_x11_shortcuts();

}  // namespace talvora::global_shortcut
