#pragma once

#include <optional>
#include <string>

#include "platform/shell/app_handle.hpp"
#include "runtime/clock.hpp"
#include "runtime/task.hpp"

namespace talvora::ports {

/// The floating panel that shows a dictation. A missing panel is never an error.
class RecorderPanelPort {
 public:
  virtual ~RecorderPanelPort() = default;

  /// On top, without taking the focus: the dictated text goes to the focused window.
  virtual void show(const App& app) = 0;
  virtual void hide(const App& app) = 0;
  virtual bool exists(const App& app) = 0;
  /// How long ago the shown panel began to show its page, once it does; nothing when it is hidden
  /// or has not drawn within a few seconds.
  virtual Task<std::optional<runtime::Duration>> drawn_ago(const App& app) = 0;
  /// Tells the user that `device` records in place of the chosen microphone.
  virtual void notify_device_fallback(const App& app, const std::optional<std::string>& device) = 0;
};

}  // namespace talvora::ports
