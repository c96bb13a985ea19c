#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "util/json.hpp"

// clang-format off
namespace talvora::global_shortcut { class GlobalShortcuts; }
namespace talvora::tray { class TrayIcons; }
// clang-format on

namespace talvora::shell {

/// One window. Its operations may be called from any thread and never wait: the shell carries
/// them to the main thread, in order, and drops those that fail.
class Window {
 public:
  virtual ~Window() = default;

  virtual void show() = 0;
  virtual void hide() = 0;
  virtual void set_focus() = 0;
  virtual void set_always_on_top(bool on_top) = 0;
  /// Moves the outer top-left corner to a physical screen pixel.
  virtual void set_position(std::int32_t x, std::int32_t y) = 0;
  virtual bool is_visible() const = 0;
  /// Calls `done` once the shown window shows its page, with how long ago that began, or with
  /// nothing when the window is hidden (or hidden first). An opaque window counts as drawn once it
  /// is shown. Shown for the first time, a see-through window may take a second or more to draw.
  virtual void when_drawn(std::function<void(std::optional<std::chrono::milliseconds>)> done) = 0;
};

/// What commands and tasks may ask of the running shell, from any thread.
class AppHandle {
 public:
  virtual ~AppHandle() = default;

  /// Sends an event to every web view that listens for it. Events arrive in the order sent.
  virtual void emit(std::string_view event, Json payload) = 0;
  /// Null when there is no such window (any more).
  virtual std::shared_ptr<Window> window(std::string_view label) = 0;
  /// Queues `fn` for the main thread.
  virtual void run_on_main(std::function<void()> fn) = 0;
  /// Ends the process.
  virtual void exit(int code) = 0;

  virtual global_shortcut::GlobalShortcuts& global_shortcuts() = 0;
  /// For the main thread only.
  virtual tray::TrayIcons& tray_icons() = 0;
};

}  // namespace talvora::shell

namespace talvora {
using App = std::shared_ptr<shell::AppHandle>;
}
